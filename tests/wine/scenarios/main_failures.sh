#!/usr/bin/env bash
# Each failure the main window reports itself, with its warning, and the
# window still open with the field as it was.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

start_first_time

note "Esc, and Enter in the field, do nothing"
press_control "$Main" "$IDC_MAIN_FILENAME"
press Return Escape
expect_nothing_happened "$Main" "Enter or Esc in the field"

[ -z "$(control_text "$Main" "$IDC_MAIN_FILENAME")" ] || fail "the field is not empty at start"
printf 'plain text, not ciphered\r\n' >"$(unix_path "$DocsWin\\plain notes.txt.xor")"
expect_failures_of_names "$DocsWin\\no such file.txt" "$DocsWin\\plain notes.txt.xor"

note "Save cancelled"
make_file "$(unix_path "$DocsWin\\data.bin")" 64
cipher_file "$DocsWin\\data.bin"
mv "$(unix_path "$DocsWin\\data.bin.xor")" "$(unix_path "$DocsWin\\data.ciphered")"
type_into "$Main" "$IDC_MAIN_FILENAME" "$DocsWin\\data.ciphered"
open_window "$Main" "$IDC_MAIN_DECIPHER" "$OutFileTitle"
SaveDialog=$Found
press Escape
wait_window_gone "$SaveDialog"
acknowledge "$TextNoDestinationName" warning
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$DocsWin\\data.ciphered" ] ||
    fail "the field changed after the Save dialog was cancelled"

quit_program
