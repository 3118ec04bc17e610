#!/usr/bin/env bash
# A real file with blanks in its path is ciphered and deciphered back to
# the same bytes: chosen with Open, typed by hand, and saved under a new
# name through the Save dialog. A decipher onto a file of the name without
# ".xor" asks first: No leaves the file, Yes replaces it.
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

note "decipher onto a file of that name, edited since: No keeps it, Yes replaces it"
printf 'edited since' >"$plain"
type_into "$Main" "$IDC_MAIN_FILENAME" "$plainWin.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
answer_box "$TextAskReplaceDeciphered" question "$IDNO"
expect_nothing_happened "$Main" "No to the question"
[ "$(cat "$plain")" = 'edited since' ] || fail "No replaced the file"
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$plainWin.xor" ] ||
    fail "after No the field shows '$(control_text "$Main" "$IDC_MAIN_FILENAME")'"
press_control "$Main" "$IDC_MAIN_DECIPHER"
answer_box "$TextAskReplaceDeciphered" question "$IDYES"
acknowledge "$TextDeciphered" information
cmp "$plain" "$TestRoot/original" || fail "Yes did not replace the file with the deciphered one"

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
