# The Options window writes the owner key to kestrine.conf in the current
# folder, beside a kestrine.conf.part of the user's that stays as it was,
# and loads a key from it, which the key store keeps at close.

conf=$(host_path "$Files\\kestrine.conf")
start_first_time
owner=$(reg_value "$KeyStore" "Owner Key")

note "Esc does nothing in the Options window, Alt+F4 closes it"
open_options
press Escape
expect_nothing_happened "$Options" "Esc"
press alt+F4
wait_window_gone "$Options"
main_window || fail "the main window closed with the Options window"

note "make the conf file"
printf 'USER DATA PART' >"$conf.part"
open_options
make_conf_file
[ "$(cat "$conf.part")" = 'USER DATA PART' ] ||
    fail "the user's kestrine.conf.part became '$(head -c 40 "$conf.part")'"
rm "$conf.part"
[ -f "$conf" ] || fail "no kestrine.conf in the current folder"
[ "$(file_size "$conf")" = 4 ] || fail "kestrine.conf is $(file_size "$conf") bytes, not 4"
[ "$(le_word "$conf")" = "$owner" ] || fail "kestrine.conf holds $(le_word "$conf"), the owner key is $owner"

note "load another key from it"
printf '\x04\x03\x02\x01' >"$conf"
confirm "$Options" "$IDC_OPTIONS_LOAD_CONF" "$TextAskLoadConf" y
acknowledge "$TextConfLoaded" information
close_options
quit_program
[ "$(reg_value "$KeyStore" "Owner Key")" = 0x1020304 ] ||
    fail "the key store holds $(reg_value "$KeyStore" "Owner Key") after loading 0x1020304"

note "the loaded key is the one in use after a restart"
start_again
open_options
make_conf_file
[ "$(le_word "$conf")" = 0x1020304 ] || fail "kestrine.conf holds $(le_word "$conf") after the restart"
close_options
quit_program
