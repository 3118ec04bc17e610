# A file with a blank in its path ciphered and deciphered through the Open
# and Save choosers, typed into as a person would.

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

click "$Main" "push button" "Quit"
expect_program_ended "after Quit"
