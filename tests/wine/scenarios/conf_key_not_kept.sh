#!/usr/bin/env bash
# A key loaded from a conf file that the close cannot keep, because the key
# store is gone meanwhile: the program says so as it ends, once, and does
# not make the store again.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

start_first_time
printf '\x21\x43\x65\x07' >"$(unix_path "$DocsWin\\kestrine.conf")"
open_options
confirm "$Options" "$IDC_OPTIONS_LOAD_CONF" "$TextAskLoadConf" y
acknowledge "$TextConfLoaded" information
close_options

note "the key store is taken away before the close"
wine reg delete "$KeyStore" /f >/dev/null 2>&1 </dev/null ||
    fail "could not delete the key store"
press_control "$Main" "$IDC_MAIN_QUIT"
acknowledge "$TextConfKeyNotKept" warning
wait_program_ended "after the key could not be kept"
! key_exists "$KeyStore" || fail "the close made the key store again"
