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
click "$Main" 106
wait_for "the Open dialog" window_captioned "$AppCaption - In File"
OpenDialog=$Found
xdotool type --delay 15 -- "$plainWin"
press Return
wait_for "the Open dialog to close" window_gone "$OpenDialog"
refresh
[ "$(control_text "$Main" 111)" = "$plainWin" ] ||
    fail "after Open the field shows '$(control_text "$Main" 111)'"
click "$Main" 101
acknowledge "The file has been successfully ciphered !" information
[ "$(file_size "$plain.xor")" = 10011 ] || fail "the ciphered file is $(file_size "$plain.xor") bytes, not 10011"
[ "$(head_hex "$plain.xor")" = 584f5200 ] || fail "the ciphered file starts with $(head_hex "$plain.xor")"
cmp -s "$plain" "$TestRoot/original" || fail "ciphering changed its input"
rm "$plain"

note "decipher, the name typed"
type_into "$Main" 111 "$plainWin.xor"
click "$Main" 102
acknowledge "The file has been successfully deciphered !" information
cmp "$plain" "$TestRoot/original" || fail "the deciphered file differs from the original"

note "decipher a renamed file through the Save dialog"
mv "$plain.xor" "$(unix_path "$DocsWin\\report one.dat")"
type_into "$Main" 111 "$DocsWin\\report one.dat"
click "$Main" 102
wait_for "the Save dialog" window_captioned "$AppCaption - Out File"
SaveDialog=$Found
press ctrl+a BackSpace
xdotool type --delay 15 -- "$DocsWin\\restored copy.txt"
press Return
wait_for "the Save dialog to close" window_gone "$SaveDialog"
acknowledge "The file has been successfully deciphered !" information
cmp "$(unix_path "$DocsWin\\restored copy.txt")" "$TestRoot/original" ||
    fail "the file saved under a new name differs from the original"

quit_program
