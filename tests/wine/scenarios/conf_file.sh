#!/usr/bin/env bash
# The Options window writes the owner key to kestrine.conf in the current
# folder, and loads a key from it, which the key store keeps at close.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

conf=$(unix_path "$DocsWin\\kestrine.conf")
start_first_time
owner=$(reg_value "$KeyStore" "Owner Key")

open_options()
{
    click "$Main" 103
    wait_for "the Options window" window_captioned "$AppCaption [Options]"
    Options=$Found
}

note "Esc does nothing in the Options window, Alt+F4 closes it"
open_options
press Escape
expect_nothing_happened "$Options" "Esc"
press alt+F4
wait_for "the Options window to close" window_gone "$Options"
main_window || fail "the main window closed with the Options window"

note "make the conf file"
open_options
click "$Options" 101
acknowledge "You have successfully saved your conf into kestrine.conf !" information
[ -f "$conf" ] || fail "no kestrine.conf in the current folder"
[ "$(file_size "$conf")" = 4 ] || fail "kestrine.conf is $(file_size "$conf") bytes, not 4"
[ "$(le_word "$conf")" = "$owner" ] || fail "kestrine.conf holds $(le_word "$conf"), the owner key is $owner"

note "load another key from it"
printf '\x04\x03\x02\x01' >"$conf"
click "$Options" 102
expect_message "You are about to load a new conf. Continue ?" question
answer y
acknowledge "You have successfully loaded a new conf from kestrine.conf !" information
click "$Options" 105
wait_for "the Options window to close" window_gone "$Options"
quit_program
[ "$(reg_value "$KeyStore" "Owner Key")" = 0x1020304 ] ||
    fail "the key store holds $(reg_value "$KeyStore" "Owner Key") after loading 0x1020304"

note "the loaded key is the one in use after a restart"
start_again
open_options
click "$Options" 101
acknowledge "You have successfully saved your conf into kestrine.conf !" information
[ "$(le_word "$conf")" = 0x1020304 ] || fail "kestrine.conf holds $(le_word "$conf") after the restart"
click "$Options" 105
wait_for "the Options window to close" window_gone "$Options"
quit_program
