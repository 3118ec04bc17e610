# A file with a blank in its path ciphered and deciphered through the Open
# and Save choosers, typed into as a person would, the question Save asks
# before it replaces a file, and the program's own question before a
# decipher into the name without ".xor" replaces one.

folder="$FILES/my dir"
mkdir -p "$folder"
head -c 70001 /dev/urandom >"$folder/plain file.bin"

# choose_in_open NAME: the Open chooser given a name by hand.
choose_in_open() {
  open_window "$Main" "$IDC_MAIN_OPEN" "$InFileTitle"
  type_text "$1"
  press Return
  wait_window_gone "$InFileTitle"
}

start_first_time
note "Open chooses the file, and its name lands in the field"
choose_in_open "$folder/plain file.bin"
field=$(control_text "$Main" "$IDC_MAIN_FILENAME")
[ "$field" = "$folder/plain file.bin" ] || fail "the field holds \"$field\""

note "Cipher ! writes name.xor beside it"
press_control "$Main" "$IDC_MAIN_CIPHER"
answer_box "$TextCiphered" information "$IDOK"
[ -f "$folder/plain file.bin.xor" ] || fail "no .xor file"
[ "$(stat -c %s "$folder/plain file.bin.xor")" = 70009 ] ||
  fail "the .xor file is not 8 bytes longer"

note "Decipher ! of another name asks where to write, with Save"
mv "$folder/plain file.bin.xor" "$folder/ciphered copy"
choose_in_open "$folder/ciphered copy"
open_window "$Main" "$IDC_MAIN_DECIPHER" "$OutFileTitle"
press ctrl+a
type_text "$folder/back again.bin"
press Return
wait_window_gone "$OutFileTitle"
answer_box "$TextDeciphered" information "$IDOK"
cmp "$folder/plain file.bin" "$folder/back again.bin" ||
  fail "the deciphered file differs from the plain one"

note "Save asks before it replaces a file: Cancel keeps it, Replace writes it"
printf 'old' >"$folder/back again.bin"
# GTK's own question, with GTK's own title and buttons.
save_over_back_again() {
  open_window "$Main" "$IDC_MAIN_DECIPHER" "$OutFileTitle"
  press ctrl+a
  type_text "$folder/back again.bin"
  press Return
  wait_for_window alert "Question"
}
save_over_back_again
click_gtk "Question" "push button" "Cancel"
wait_window_gone "Question"
press Escape
wait_window_gone "$OutFileTitle"
answer_box "$TextNoDestinationName" warning "$IDOK"
[ "$(cat "$folder/back again.bin")" = old ] || fail "Cancel replaced the file"
save_over_back_again
click_gtk "Question" "push button" "Replace"
wait_window_gone "$OutFileTitle"
answer_box "$TextDeciphered" information "$IDOK"
cmp "$folder/plain file.bin" "$folder/back again.bin" ||
  fail "Replace did not write the deciphered file"

note "Decipher ! onto a file of the name without .xor asks first: No keeps it, Yes replaces it"
type_into "$Main" "$IDC_MAIN_FILENAME" "$folder/plain file.bin"
press_control "$Main" "$IDC_MAIN_CIPHER"
answer_box "$TextCiphered" information "$IDOK"
cp "$folder/plain file.bin" "$FILES/original"
printf 'edited since' >"$folder/plain file.bin"
type_into "$Main" "$IDC_MAIN_FILENAME" "$folder/plain file.bin.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
answer_box "$TextAskReplaceDeciphered" question "$IDNO"
expect_nothing_happened "$Main" "No to the question"
[ "$(cat "$folder/plain file.bin")" = 'edited since' ] || fail "No replaced the file"
field=$(control_text "$Main" "$IDC_MAIN_FILENAME")
[ "$field" = "$folder/plain file.bin.xor" ] || fail "after No the field holds \"$field\""
press_control "$Main" "$IDC_MAIN_DECIPHER"
answer_box "$TextAskReplaceDeciphered" question "$IDYES"
answer_box "$TextDeciphered" information "$IDOK"
cmp "$folder/plain file.bin" "$FILES/original" ||
  fail "Yes did not replace the file with the deciphered one"

note "the chosen file's folder became the current one, as on Windows"
open_options
make_conf_file
[ -f "$folder/kestrine.conf" ] || fail "kestrine.conf is not beside the file"
close_options

quit_program
