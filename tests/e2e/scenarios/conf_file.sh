# The Options window writes the owner key to kestrine.conf in the current
# folder, beside a kestrine.conf.part of the user's that stays as it was,
# and loads a key from it, which the key store keeps at close.

conf=$(host_path "$(in_files kestrine.conf)")
start_first_time
owner=$(key_store_value "Owner Key")

note "Esc does nothing in the Options window, Alt+F4 closes it"
open_options
press Escape
expect_nothing_happened "$Options" "Esc"
press alt+F4
wait_window_gone "$Options"
window_open "$Main" || fail "the main window was to stay; it closed with the Options window"

note "make the conf file"
printf 'USER DATA PART' >"$conf.part"
open_options
make_conf_file
expect_equal "the user's kestrine.conf.part" 'USER DATA PART' "$(head -c 40 "$conf.part")"
rm "$conf.part"
[ -f "$conf" ] || fail "a kestrine.conf in the current folder was expected; it has: $(listing_of "$FilesHost")"
expect_equal "the length of kestrine.conf" 4 "$(file_size "$conf")"
expect_equal "the key in kestrine.conf, the owner key" "$owner" "$(le_word "$conf")"

note "load another key from it"
printf '\x04\x03\x02\x01' >"$conf"
confirm "$Options" "$IDC_OPTIONS_LOAD_CONF" "$TextAskLoadConf" y
acknowledge "$TextConfLoaded" information
close_options
quit_program
expect_equal "the owner key after loading 0x1020304" 0x1020304 "$(key_store_value "Owner Key")"

note "the loaded key is the one in use after a restart"
start_again
open_options
make_conf_file
expect_equal "the key in kestrine.conf after the restart" 0x1020304 "$(le_word "$conf")"
close_options
quit_program
