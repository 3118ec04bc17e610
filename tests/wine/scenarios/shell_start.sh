# Started the way the shell opens a ".xor" file, with the quoted program
# path and the quoted file path, the program shows the whole path in its
# field and deciphers the file beside it.

plainWin="$Files\\old report.txt"
plain=$(host_path "$plainWin")
make_file "$plain" 4099
cp "$plain" "$TestDir/original"

start_first_time
cipher_file "$plainWin"
quit_program
rm "$plain"

note "opened by the shell, from another folder"
start_again_command_line "\"$ProgramWin\" \"$plainWin.xor\"" 'C:\'
shown=$(control_text "$Main" "$IDC_MAIN_FILENAME")
[ "$shown" = "$plainWin.xor" ] || fail "the field shows '$shown', not '$plainWin.xor'"
press_control "$Main" "$IDC_MAIN_DECIPHER"
acknowledge "$TextDeciphered" information
cmp "$plain" "$TestDir/original" || fail "the deciphered file differs from the original"
quit_program
