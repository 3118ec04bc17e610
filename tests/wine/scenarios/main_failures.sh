#!/usr/bin/env bash
# Each failure the main window reports itself, with its warning, and the
# window still open with the field as it was.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

start_first_time

# expect_failure BUTTON TEXT: presses the button and expects the warning.
expect_failure()
{
    local before
    before=$(control_text "$Main" 111)
    click "$Main" "$1"
    acknowledge "$2" warning
    refresh
    main_window || fail "the main window closed after '$2'"
    [ "$(control_text "$Main" 111)" = "$before" ] ||
        fail "the field changed after '$2'"
}

note "Esc, and Enter in the field, do nothing"
click "$Main" 111
press Return Escape
expect_nothing_happened "$Main" "Enter or Esc in the field"

note "empty field"
[ -z "$(control_text "$Main" 111)" ] || fail "the field is not empty at start"
expect_failure 101 "You did not give the name of source file !"
expect_failure 102 "You did not give the name of source file !"

note "missing file"
type_into "$Main" 111 "$DocsWin\\no such file.txt"
expect_failure 101 "The file you gave does not exist !"
# The signature is checked before the file is looked for.
expect_failure 102 "The file has the wrong format !"

note "not a ciphered file"
printf 'plain text, not ciphered\r\n' >"$(unix_path "$DocsWin\\plain notes.txt.xor")"
type_into "$Main" 111 "$DocsWin\\plain notes.txt.xor"
expect_failure 102 "The file has the wrong format !"

note "Save cancelled"
make_file "$(unix_path "$DocsWin\\data.bin")" 64
type_into "$Main" 111 "$DocsWin\\data.bin"
click "$Main" 101
acknowledge "The file has been successfully ciphered !" information
mv "$(unix_path "$DocsWin\\data.bin.xor")" "$(unix_path "$DocsWin\\data.ciphered")"
type_into "$Main" 111 "$DocsWin\\data.ciphered"
click "$Main" 102
wait_for "the Save dialog" window_captioned "$AppCaption - Out File"
SaveDialog=$Found
press Escape
wait_for "the Save dialog to close" window_gone "$SaveDialog"
acknowledge "You did not give the name of destination file !" warning
[ "$(control_text "$Main" 111)" = "$DocsWin\\data.ciphered" ] ||
    fail "the field changed after the Save dialog was cancelled"

quit_program
