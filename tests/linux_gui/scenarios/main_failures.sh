# Each failure of the main window's commands: its message, read back with
# its icon, and no file written.

printf 'plain, not ciphered' >"$FILES/plain.txt"
printf 'XOR\0abcdefgh' >"$FILES/ciphered without its ending"

start_first_time

expect_failures_of_names "$FILES/missing.bin" "$FILES/plain.txt"

note "Esc and Enter close a box that has only OK"
type_into "$Main" "$IDC_MAIN_FILENAME" ""
for key in Escape Return; do
  press_control "$Main" "$IDC_MAIN_CIPHER"
  answer_box "$TextNoSourceName" warning "$key"
done

note "a name longer than a name buffer"
type_into "$Main" "$IDC_MAIN_FILENAME" "$FILES/$(printf 'n%.0s' $(seq 300))"
expect_failure "$IDC_MAIN_CIPHER" "$TextNameTooLong"

note "the Save chooser cancelled"
type_into "$Main" "$IDC_MAIN_FILENAME" "$FILES/ciphered without its ending"
press_control "$Main" "$IDC_MAIN_DECIPHER"
wait_window "$OutFileTitle"
press Escape
wait_window_gone "$OutFileTitle"
answer_box "$TextNoDestinationName" warning "$IDOK"

note "the Open chooser cancelled leaves the field as it was"
open_window "$Main" "$IDC_MAIN_OPEN" "$InFileTitle"
press Escape
wait_window_gone "$InFileTitle"
field=$(control_text "$Main" "$IDC_MAIN_FILENAME")
[ "$field" = "$FILES/ciphered without its ending" ] ||
  fail "the field holds \"$field\""

listing=$(cd "$FILES" && ls -A | sort | tr '\n' '/')
[ "$listing" = "ciphered without its ending/plain.txt/" ] ||
  fail "files were written: $listing"
