# A key loaded from a conf file that the close cannot keep, because the key
# store is gone meanwhile and cannot be written: the program says so as it
# ends, once, and neither makes the store again nor changes its place.

start_first_time
printf '\x21\x43\x65\x07' >"$(host_path "$(in_files kestrine.conf)")"
open_options
note "the key loaded twice, the question answered with Y, then with Yes"
confirm "$Options" "$IDC_OPTIONS_LOAD_CONF" "$TextAskLoadConf" y
acknowledge "$TextConfLoaded" information
confirm "$Options" "$IDC_OPTIONS_LOAD_CONF" "$TextAskLoadConf" "$IDYES"
acknowledge "$TextConfLoaded" information
close_options

note "the key store is taken away before the close"
take_key_store_away
press_control "$Main" "$IDC_MAIN_QUIT"
acknowledge "$TextConfKeyNotKept" warning
wait_program_ended "after the key could not be kept"
key_store_still_away || fail "the key store was to stay away after the close; the close made it again"
