#!/usr/bin/env bash
# A key loaded from a conf file that the close cannot keep, because the key
# store is gone meanwhile: the program says so as it ends, once, and does
# not make the store again.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

conf=$(unix_path "$DocsWin\\kestrine.conf")
start_first_time
printf '\x21\x43\x65\x07' >"$conf"
click "$Main" 103
wait_for "the Options window" window_captioned "$AppCaption [Options]"
Options=$Found
click "$Options" 102
expect_message "You are about to load a new conf. Continue ?" question
answer y
acknowledge "You have successfully loaded a new conf from kestrine.conf !" information
click "$Options" 105
wait_for "the Options window to close" window_gone "$Options"

note "the key store is taken away before the close"
wine reg delete "$KeyStore" /f >/dev/null 2>&1 </dev/null ||
    fail "could not delete the key store"
click "$Main" 105
acknowledge $'The key you loaded from kestrine.conf could not be kept on this computer !\r\nKeep that conf file: the files you ciphered with this key can only be deciphered with it !' warning
wait_for "the program to end" program_gone
key_exists "$KeyStore" && fail "the close made the key store again"
true
