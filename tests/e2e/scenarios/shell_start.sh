# Started the way the shell (on Windows) or the desktop (on Linux) opens a
# ".xor" file, with the program's path and the file's whole path quoted,
# from another current folder, the program shows the whole path in its
# field and deciphers the file beside it.

plain=$(in_files "old report.txt")
plainHost=$(host_path "$plain")
make_file "$plainHost" 4099
cp "$plainHost" "$TestDir/original"

start_first_time
cipher_file "$plain"
quit_program
rm "$plainHost"

note "opened by the shell, from another folder"
start_again_in "$OtherFolder" "$plain.xor"
expect_equal "the field" "$plain.xor" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"
press_control "$Main" "$IDC_MAIN_DECIPHER"
acknowledge "$TextDeciphered" information
cmp "$plainHost" "$TestDir/original" || fail "the deciphered file differs from the original"
quit_program
