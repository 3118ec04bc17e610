# Long work that ends while another window is the active one: the main
# window gets the desktop's urgency hint (cleared once it is active again),
# its outcome is a notification on the session bus, and the output goes to
# the desktop's recent files. Work that ends in the active window adds its
# output to the recent files only.

readonly LargeSize=$((4 * 1024 * 1024 * 1024))
truncate -s "$LargeSize" "$Files/large.bin"
printf 'small' >"$Files/small.txt"

dbus-monitor --session \
  "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$TestDir/bus.log" 2>&1 &
monitor=$!
background+=("$monitor")

notifications() { grep -c 'string "Kestrine"' "$TestDir/bus.log" || true; }
main_xid() { xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "^$AppCaption" 2>/dev/null | head -n 1 || true; }
urgent() { xprop -id "$1" WM_HINTS | grep -qi urgency; }

start_first_time large.bin
xid=$(main_xid)
[ -n "$xid" ] || fail "no X window of the program"

note "the work ends while another window is active"
# The other window opens first, in a corner away from the main one, and
# is made active the moment the work starts: a few GiB take well under a
# second now, less than another program takes to open its window.
xmessage -geometry -0-0 -title "another program" "another program" &
other=$!
for _ in $(seq 50); do
  other_xid=$(xdotool search --pid "$other" --name "another program" 2>/dev/null | head -n 1 || true)
  [ -n "$other_xid" ] && break
  sleep 0.1
done
[ -n "$other_xid" ] || fail "the other window did not open"
press_control "$Main" "$IDC_MAIN_CIPHER"
xdotool windowactivate --sync "$other_xid" || true
expect_box "$TextCiphered" information
urgent "$xid" || fail "the main window has no urgency hint: $(xprop -id "$xid" WM_HINTS WM_NAME)"
for _ in $(seq 50); do [ "$(notifications)" = 1 ] && break; sleep 0.1; done
[ "$(notifications)" = 1 ] || fail "no notification on the session bus: $(cat "$TestDir/bus.log")"
grep -qF "string \"$TextCiphered\"" "$TestDir/bus.log" ||
  fail "the notification does not tell the outcome: $(cat "$TestDir/bus.log")"
kill "$other" 2>/dev/null || true
press_box_button "$IDOK"
is_recent_document "$Files/large.bin.xor" || fail "large.bin.xor is not among the recent files"
xdotool windowactivate --sync "$xid" || true
for _ in $(seq 50); do urgent "$xid" || break; sleep 0.1; done
urgent "$xid" && fail "the urgency hint stays once the window is active again"

note "work that ends in the active window is no notification"
type_into "$Main" "$IDC_MAIN_FILENAME" small.txt
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
urgent "$xid" && fail "an outcome seen set the urgency hint"
[ "$(notifications)" = 1 ] || fail "an outcome seen was notified: $(cat "$TestDir/bus.log")"
is_recent_document "$Files/small.txt.xor" || fail "small.txt.xor is not among the recent files"
rm -f "$Files/large.bin" "$Files/large.bin.xor"
quit_program
