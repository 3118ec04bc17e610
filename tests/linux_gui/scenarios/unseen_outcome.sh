# Long work that ends while another window is the active one: the main
# window gets the desktop's urgency hint (cleared once its box is the
# active window), its outcome is a notification that names the output,
# and a click on which brings the box back, and the output goes to the
# desktop's recent files, for the program to open by its path. Work that
# ends in the active window adds its output to the recent files only.

readonly LargeSize=$((4 * 1024 * 1024 * 1024))
truncate -s "$LargeSize" "$Files/large.bin"
printf 'small' >"$Files/small.txt"

"${NOTIFICATION_SERVER[@]}" "$TestDir/notifications.log" >"$TestDir/notification_server.log" 2>&1 &
server=$!
background+=("$server")
for _ in $(seq 50); do grep -qx ready "$TestDir/notifications.log" 2>/dev/null && break; sleep 0.1; done
grep -qx ready "$TestDir/notifications.log" ||
  fail "the notification service did not start: $(cat "$TestDir/notification_server.log")"

notifications() { grep -c '^[0-9]*|Kestrine|' "$TestDir/notifications.log" || true; }
main_xid() { xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "^$AppCaption" 2>/dev/null | head -n 1 || true; }
# The box has the main window's caption too.
box_xid() { xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "^$AppCaption" 2>/dev/null | grep -vx "$xid" | head -n 1 || true; }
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
# The click and the other window's activation in one go: between two
# commands the work could end.
read -r x y <<<"$(control_centre "$Main" "$IDC_MAIN_CIPHER")"
xdotool mousemove "$x" "$y" click 1 windowactivate --sync "$other_xid" || true
expect_box "$TextCiphered" information
urgent "$xid" || fail "the main window has no urgency hint: $(xprop -id "$xid" WM_HINTS WM_NAME)"
for _ in $(seq 50); do [ "$(notifications)" = 1 ] && break; sleep 0.1; done
[ "$(notifications)" = 1 ] || fail "no notification on the session bus: $(cat "$TestDir/notifications.log")"
grep -qF "|$(one_line "$TextCiphered"$'\n'large.bin.xor)|" "$TestDir/notifications.log" ||
  fail "the notification does not tell the outcome and name the output: $(cat "$TestDir/notifications.log")"

note "the urgency hint goes once the box is the active window"
box=$(box_xid)
[ -n "$box" ] || fail "no X window of the box"
xdotool windowactivate --sync "$box" || true
for _ in $(seq 50); do urgent "$xid" || break; sleep 0.1; done
urgent "$xid" && fail "the urgency hint stays while the box is the active window"

note "a click on the notification brings the box back"
xdotool windowactivate --sync "$other_xid" || true
for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$other_xid" ] && break; sleep 0.1; done
[ "$(xdotool getactivewindow 2>/dev/null)" = "$other_xid" ] || fail "the other window did not come in front again"
kill -USR1 "$server"
wait_active alert "$AppCaption"
in_front "$AppCaption" ||
  fail "the box did not come back at a click on the notification: $(xdotool getactivewindow getwindowname 2>&1)"
kill "$other" 2>/dev/null || true
press_box_button "$IDOK"
is_recent_document "$Files/large.bin.xor" || fail "large.bin.xor is not among the recent files"
# The program takes the file's path, not its URI.
expect_equal "the command that opens the recent large.bin.xor" \
  "kestrine $Files/large.bin.xor" "$(recent_document_command "$Files/large.bin.xor")"

note "work that ends in the active window is no notification"
type_into "$Main" "$IDC_MAIN_FILENAME" small.txt
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
urgent "$xid" && fail "an outcome seen set the urgency hint"
[ "$(notifications)" = 1 ] || fail "an outcome seen was notified: $(cat "$TestDir/notifications.log")"
is_recent_document "$Files/small.txt.xor" || fail "small.txt.xor is not among the recent files"
rm -f "$Files/large.bin" "$Files/large.bin.xor"
quit_program
