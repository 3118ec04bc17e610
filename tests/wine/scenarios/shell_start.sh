#!/usr/bin/env bash
# Started the way the shell opens a ".xor" file, with the quoted program
# path and the quoted file path, the program shows the whole path in its
# field and deciphers the file beside it.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

plainWin="$DocsWin\\old report.txt"
plain=$(unix_path "$plainWin")
make_file "$plain" 4099
cp "$plain" "$TestRoot/original"

start_first_time
type_into "$Main" 111 "$plainWin"
click "$Main" 101
acknowledge "The file has been successfully ciphered !" information
quit_program
rm "$plain"

note "opened by the shell, from another folder"
start_again "\"$ProgramWin\" \"$plainWin.xor\"" 'C:\'
shown=$(control_text "$Main" 111)
[ "$shown" = "$plainWin.xor" ] || fail "the field shows '$shown', not '$plainWin.xor'"
click "$Main" 102
acknowledge "The file has been successfully deciphered !" information
cmp "$plain" "$TestRoot/original" || fail "the deciphered file differs from the original"
quit_program
