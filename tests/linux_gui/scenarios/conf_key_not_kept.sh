# A key loaded from a conf file that the close cannot keep: the program
# says so as it ends, once, and leaves the store as it was.

store="$XDG_CONFIG_HOME/kestrine/registry.reg"
start_fresh
printf '\x21\x43\x65\x07' >"$FILES/kestrine.conf"
click "$Main" "push button" "Options"
wait_window frame "$Options"
click "$Options" "push button" "Load conffile"
answer_box "You are about to load a new conf. Continue ?" Question Yes
answer_box "You have successfully loaded a new conf from kestrine.conf !" \
  Information OK
click "$Options" "push button" "Quit"
wait_gone frame "$Options"

note "the store cannot be written when the program ends"
mv "$store" "$WORK/store"
mkdir "$store"
click "$Main" "push button" "Quit"
answer_box "The key you loaded from kestrine.conf could not be kept on this computer !\\nKeep that conf file: the files you ciphered with this key can only be deciphered with it !" \
  Warning OK
expect_program_ended
[ -d "$store" ] || fail "the store's place changed"
