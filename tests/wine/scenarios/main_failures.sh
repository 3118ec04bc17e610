#!/usr/bin/env bash
# Each failure the main window reports itself, with its warning, and the
# window still open with the field as it was.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

start_first_time

note "Esc, and Enter in the field, do nothing"
expect_enter_and_esc_do_nothing_in_field

[ -z "$(control_text "$Main" "$IDC_MAIN_FILENAME")" ] || fail "the field is not empty at start"
printf 'plain text, not ciphered\r\n' >"$(unix_path "$DocsWin\\plain notes.txt.xor")"
expect_failures_of_names "$DocsWin\\" "plain notes.txt.xor"
[ "$(ls -A "$(unix_path "$DocsWin")")" = "plain notes.txt.xor" ] ||
    fail "files were written: $(ls -A "$(unix_path "$DocsWin")" | tr '\n' '/')"

note "Esc and Enter close a box that has only OK"
expect_ok_box_closes_on_keys

note "Save cancelled"
make_file "$(unix_path "$DocsWin\\data.bin")" 64
cipher_file "$DocsWin\\data.bin"
mv "$(unix_path "$DocsWin\\data.bin.xor")" "$(unix_path "$DocsWin\\data.ciphered")"
expect_save_cancelled "$DocsWin\\data.ciphered"

note "Open cancelled"
expect_open_cancelled

quit_program
