#!/usr/bin/env bash
# A real file with blanks in its path is ciphered and deciphered back to
# the same bytes: chosen with Open, typed by hand, and saved under a new
# name through the Save dialog.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

plainWin="$DocsWin\\report one.txt"
plain=$(unix_path "$plainWin")
make_file "$plain" 10003
cp "$plain" "$TestRoot/original"

start_first_time

note "cipher, the file chosen with Open"
open_window "$Main" "$IDC_MAIN_OPEN" "$InFileTitle"
OpenDialog=$Found
xdotool type --delay 15 -- "$plainWin"
press Return
wait_window_gone "$OpenDialog"
refresh
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$plainWin" ] ||
    fail "after Open the field shows '$(control_text "$Main" "$IDC_MAIN_FILENAME")'"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ "$(file_size "$plain.xor")" = 10011 ] || fail "the ciphered file is $(file_size "$plain.xor") bytes, not 10011"
[ "$(head_hex "$plain.xor")" = 584f5200 ] || fail "the ciphered file starts with $(head_hex "$plain.xor")"
cmp -s "$plain" "$TestRoot/original" || fail "ciphering changed its input"
rm "$plain"

note "decipher, the name typed"
decipher_file "$plainWin.xor"
cmp "$plain" "$TestRoot/original" || fail "the deciphered file differs from the original"

note "both outputs are among the user's recent documents"
for output in "report one.txt.xor" "report one.txt"; do
    find "$Drive/users" -ipath "*/recent/$output.lnk" | grep -q . ||
        fail "no recent document for '$output': $(find "$Drive/users" -ipath '*/recent/*')"
done

note "decipher a renamed file through the Save dialog"
mv "$plain.xor" "$(unix_path "$DocsWin\\report one.dat")"
type_into "$Main" "$IDC_MAIN_FILENAME" "$DocsWin\\report one.dat"
open_window "$Main" "$IDC_MAIN_DECIPHER" "$OutFileTitle"
SaveDialog=$Found
press ctrl+a BackSpace
xdotool type --delay 15 -- "$DocsWin\\restored copy.txt"
press Return
wait_window_gone "$SaveDialog"
acknowledge "$TextDeciphered" information
cmp "$(unix_path "$DocsWin\\restored copy.txt")" "$TestRoot/original" ||
    fail "the file saved under a new name differs from the original"

quit_program
