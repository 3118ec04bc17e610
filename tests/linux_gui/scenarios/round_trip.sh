# A file with a blank in its path ciphered and deciphered through the Open
# and Save choosers, typed into as a person would, and the question Save
# asks before it replaces a file.

folder="$FILES/my dir"
mkdir -p "$folder"
head -c 70001 /dev/urandom >"$folder/plain file.bin"

start_fresh
note "Open chooses the file, and its name lands in the field"
click "$Main" "push button" "Open"
wait_window "file chooser" "$InFile"
type_text "$folder/plain file.bin"
press Return
wait_gone "file chooser" "$InFile"
field=$(control_field "$Main" text 3)
[ "$field" = "$folder/plain file.bin" ] || fail "the field holds \"$field\""

note "Cipher ! writes name.xor beside it"
click "$Main" "push button" "Cipher !"
answer_box "The file has been successfully ciphered !" Information OK
[ -f "$folder/plain file.bin.xor" ] || fail "no .xor file"
[ "$(stat -c %s "$folder/plain file.bin.xor")" = 70009 ] ||
  fail "the .xor file is not 8 bytes longer"

note "Decipher ! of another name asks where to write, with Save"
mv "$folder/plain file.bin.xor" "$folder/ciphered copy"
click "$Main" "push button" "Open"
wait_window "file chooser" "$InFile"
type_text "$folder/ciphered copy"
press Return
wait_gone "file chooser" "$InFile"
click "$Main" "push button" "Decipher !"
wait_window "file chooser" "$OutFile"
press ctrl+a
type_text "$folder/back again.bin"
press Return
wait_gone "file chooser" "$OutFile"
answer_box "The file has been successfully deciphered !" Information OK
cmp "$folder/plain file.bin" "$folder/back again.bin" ||
  fail "the deciphered file differs from the plain one"

note "Save asks before it replaces a file: Cancel keeps it, Replace writes it"
printf 'old' >"$folder/back again.bin"
save_over_back_again() {
  click "$Main" "push button" "Decipher !"
  wait_window "file chooser" "$OutFile"
  press ctrl+a
  type_text "$folder/back again.bin"
  press Return
  wait_window alert "Question"
}
save_over_back_again
click "Question" "push button" "Cancel"
wait_gone alert "Question"
press Escape
wait_gone "file chooser" "$OutFile"
answer_box "You did not give the name of destination file !" Warning OK
[ "$(cat "$folder/back again.bin")" = old ] || fail "Cancel replaced the file"
save_over_back_again
click "Question" "push button" "Replace"
wait_gone "file chooser" "$OutFile"
answer_box "The file has been successfully deciphered !" Information OK
cmp "$folder/plain file.bin" "$folder/back again.bin" ||
  fail "Replace did not write the deciphered file"

note "the chosen file's folder became the current one, as on Windows"
click "$Main" "push button" "Options"
wait_window dialog "$Options"
click "$Options" "push button" "Make conffile"
answer_box "You have successfully saved your conf into kestrine.conf !" \
  Information OK
[ -f "$folder/kestrine.conf" ] || fail "kestrine.conf is not beside the file"
click "$Options" "push button" "Quit"
wait_gone dialog "$Options"

click "$Main" "push button" "Quit"
expect_program_ended "after Quit"
