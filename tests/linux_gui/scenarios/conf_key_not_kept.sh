# A key loaded from a conf file that the close cannot keep: the program
# says so as it ends, once, and leaves the store's place as it was.

store="$XDG_CONFIG_HOME/kestrine/registry.reg"
start_first_time
printf '\x21\x43\x65\x07' >"$FILES/kestrine.conf"
open_options
confirm "$Options" "$IDC_OPTIONS_LOAD_CONF" "$TextAskLoadConf" "$IDYES"
acknowledge "$TextConfLoaded" information
close_options

note "the store cannot be written when the program ends"
mv "$store" "$WORK/store"
mkdir "$store"
press_control "$Main" "$IDC_MAIN_QUIT"
acknowledge "$TextConfKeyNotKept" warning
wait_program_ended "after the key could not be kept"
[ -d "$store" ] || fail "the store's place changed"
