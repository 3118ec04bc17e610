# Long work that ends while another window is the active one: the main
# window gets the desktop's urgency hint (cleared once it is active again),
# its outcome is a notification on the session bus, and the output goes to
# the desktop's recent files. Work that ends in the active window adds its
# output to the recent files only.

readonly LargeSize=$((4 * 1024 * 1024 * 1024))
truncate -s "$LargeSize" "$FILES/large.bin"
printf 'small' >"$FILES/small.txt"

dbus-monitor --session \
  "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$WORK/bus.log" 2>&1 &
monitor=$!
trap 'kill $monitor 2>/dev/null || true' EXIT

notifications() { grep -c 'string "Kestrine"' "$WORK/bus.log" || true; }
main_xid() { xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "^$AppCaption" 2>/dev/null | head -n 1 || true; }
urgent() { xprop -id "$1" WM_HINTS | grep -qi urgency; }
recent_has() {
  for _ in $(seq 50); do
    grep -qF "$(file_uri "$1")" "$XDG_DATA_HOME/recently-used.xbel" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

start_first_time large.bin
xid=$(main_xid)
[ -n "$xid" ] || fail "no X window of the program"

note "the work ends while another window is active"
press_control "$Main" "$IDC_MAIN_CIPHER"
sleep 0.5
xmessage -title "another program" "another program" &
other=$!
for _ in $(seq 50); do
  other_xid=$(xdotool search --pid "$other" --name "another program" 2>/dev/null | head -n 1 || true)
  [ -n "$other_xid" ] && break
  sleep 0.1
done
[ -n "$other_xid" ] || fail "the other window did not open"
xdotool windowactivate --sync "$other_xid" || true
expect_box "$TextCiphered" information
urgent "$xid" || fail "the main window has no urgency hint: $(xprop -id "$xid" WM_HINTS WM_NAME)"
for _ in $(seq 50); do [ "$(notifications)" = 1 ] && break; sleep 0.1; done
[ "$(notifications)" = 1 ] || fail "no notification on the session bus: $(cat "$WORK/bus.log")"
grep -qF "string \"$TextCiphered\"" "$WORK/bus.log" ||
  fail "the notification does not tell the outcome: $(cat "$WORK/bus.log")"
kill "$other" 2>/dev/null || true
press_box_button "$IDOK"
recent_has "$FILES/large.bin.xor" || fail "large.bin.xor is not among the recent files"
xdotool windowactivate --sync "$xid" || true
for _ in $(seq 50); do urgent "$xid" || break; sleep 0.1; done
urgent "$xid" && fail "the urgency hint stays once the window is active again"

note "work that ends in the active window is no notification"
type_into "$Main" "$IDC_MAIN_FILENAME" small.txt
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
urgent "$xid" && fail "an outcome seen set the urgency hint"
[ "$(notifications)" = 1 ] || fail "an outcome seen was notified: $(cat "$WORK/bus.log")"
recent_has "$FILES/small.txt.xor" || fail "small.txt.xor is not among the recent files"
rm -f "$FILES/large.bin" "$FILES/large.bin.xor"
quit_program
