# A file with blanks in its path ciphered and deciphered back to the same
# bytes: chosen with the Open chooser, typed by hand, and saved under a new
# name through the Save chooser, which asks before it replaces a file; the
# chosen file's folder becomes the current one, as on Windows. A decipher
# onto a file of the name without ".xor" asks first: No keeps the file, Yes
# replaces it.

mkdir -p "$(host_path "$(in_files "my dir")")"
plain=$(in_files "my dir/plain file.bin")
plainHost=$(host_path "$plain")
make_file "$plainHost" 70001
cp "$plainHost" "$TestDir/original"
copy=$(in_files "my dir/ciphered copy")
back=$(in_files "my dir/back again.bin")
backHost=$(host_path "$back")

# choose_in_open NAME: the Open chooser given a name by hand.
choose_in_open()
{
    open_window "$Main" "$IDC_MAIN_OPEN" "$InFileTitle"
    local chooser=$Found
    type_text "$1"
    press Return
    wait_window_gone "$chooser"
}

# save_as NAME: Decipher ! of a name without the ending, and the Save
# chooser given NAME by hand; leaves the chooser in SaveChooser.
save_as()
{
    open_window "$Main" "$IDC_MAIN_DECIPHER" "$OutFileTitle"
    SaveChooser=$Found
    press ctrl+a BackSpace
    type_text "$1"
    press Return
}

start_first_time

note "Open chooses the file, and its name lands in the field"
choose_in_open "$plain"
expect_equal "the field after Open" "$plain" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"

note "Cipher ! writes name.xor beside it, and leaves its input as it was"
press_control "$Main" "$IDC_MAIN_CIPHER"
answer_box "$TextCiphered" information "$IDOK"
[ -f "$plainHost.xor" ] || fail "a .xor file beside the plain one was expected; there is none"
expect_ciphered_from "$plainHost.xor" "$plainHost"
cmp -s "$plainHost" "$TestDir/original" || fail "ciphering changed its input"
rm "$plainHost"

note "Decipher !, the name typed, brings the plain file back"
decipher_file "$plain.xor"
cmp "$plainHost" "$TestDir/original" || fail "the deciphered file differs from the original"

note "both outputs are among the user's recent documents"
for output in "$plainHost.xor" "$plainHost"; do
    is_recent_document "$output" ||
        fail "'$output' among the recent documents was expected; it is not"
done

note "Decipher ! onto a file of the name without .xor asks first: No keeps it, Yes replaces it"
printf 'edited since' >"$plainHost"
type_into "$Main" "$IDC_MAIN_FILENAME" "$plain.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
answer_box "$TextAskReplaceDeciphered" question "$IDNO"
expect_nothing_happened "$Main" "No to the question"
expect_equal "the file after No to the question" "edited since" "$(cat "$plainHost")"
expect_equal "the field after No to the question" "$plain.xor" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"
press_control "$Main" "$IDC_MAIN_DECIPHER"
answer_box "$TextAskReplaceDeciphered" question "$IDYES"
answer_box "$TextDeciphered" information "$IDOK"
cmp "$plainHost" "$TestDir/original" || fail "Yes to the question did not replace the file with the deciphered one"

note "Decipher ! of another name asks where to write, with Save"
mv "$plainHost.xor" "$(host_path "$copy")"
choose_in_open "$copy"
save_as "$back"
wait_window_gone "$SaveChooser"
answer_box "$TextDeciphered" information "$IDOK"
cmp "$backHost" "$TestDir/original" ||
    fail "the file saved under a new name differs from the original"

note "Save asks before it replaces a file: No keeps it, Yes writes it"
printf 'old' >"$backHost"
save_as "$back"
answer_replace_question "$SaveChooser" "$IDNO"
press Escape
wait_window_gone "$SaveChooser"
answer_box "$TextNoDestinationName" warning "$IDOK"
expect_equal "the file after No to the question" old "$(cat "$backHost")"
save_as "$back"
answer_replace_question "$SaveChooser" "$IDYES"
wait_window_gone "$SaveChooser"
answer_box "$TextDeciphered" information "$IDOK"
cmp "$backHost" "$TestDir/original" || fail "Yes to the question did not write the deciphered file"

note "the chosen file's folder became the current one"
open_options
make_conf_file
[ -f "$(host_path "$(in_files "my dir/kestrine.conf")")" ] ||
    fail "kestrine.conf was expected in \"my dir\", beside the chosen file; it has: $(listing_of "$(host_path "$(in_files "my dir")")")"
close_options

quit_program
