# Each failure of the main window's commands: its message, read back with
# its icon, and no file written.

printf 'plain, not ciphered' >"$FILES/plain.txt"
printf 'XOR\0abcdefgh' >"$FILES/ciphered without its ending"

start_fresh

# set_field TEXT: the main window's field holds TEXT, typed as a person
# would after selecting what it held.
set_field() {
  click "$Main" text "*"
  press ctrl+a BackSpace
  [ -z "$1" ] || type_text "$1"
}

note "Cipher ! and Decipher ! with an empty field"
set_field ""
click "$Main" "push button" "Cipher !"
answer_box "You did not give the name of source file !" Warning OK
click "$Main" "push button" "Decipher !"
answer_box "You did not give the name of source file !" Warning OK

note "Esc and Enter close a box that has only OK"
for key in Escape Return; do
  click "$Main" "push button" "Cipher !"
  expect_box "You did not give the name of source file !" Warning
  press "$key"
  wait_box_gone "You did not give the name of source file !"
done

note "a file that does not exist"
set_field "$FILES/missing.bin"
click "$Main" "push button" "Cipher !"
answer_box "The file you gave does not exist !" Warning OK
click "$Main" "push button" "Decipher !"
answer_box "The file has the wrong format !" Warning OK

note "a file that is not ciphered"
set_field "$FILES/plain.txt"
click "$Main" "push button" "Decipher !"
answer_box "The file has the wrong format !" Warning OK

note "a name longer than a name buffer"
set_field "$FILES/$(printf 'n%.0s' $(seq 300))"
click "$Main" "push button" "Cipher !"
answer_box "The file name is too long !" Warning OK

note "the Save chooser cancelled"
set_field "$FILES/ciphered without its ending"
click "$Main" "push button" "Decipher !"
wait_window "file chooser" "$OutFile"
press Escape
wait_gone "file chooser" "$OutFile"
answer_box "You did not give the name of destination file !" Warning OK

note "the Open chooser cancelled leaves the field as it was"
click "$Main" "push button" "Open"
wait_window "file chooser" "$InFile"
press Escape
wait_gone "file chooser" "$InFile"
field=$(control_field "$Main" text 3)
[ "$field" = "$FILES/ciphered without its ending" ] ||
  fail "the field holds \"$field\""

listing=$(cd "$FILES" && ls -A | sort | tr '\n' '/')
[ "$listing" = "ciphered without its ending/plain.txt/" ] ||
  fail "files were written: $listing"
