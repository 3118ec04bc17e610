# The Options window's four commands, with their questions answered Yes and
# No by click and by the Y and N keys.

# The association's key for ".xor" files is in the registry.
has_xor_key() {
  grep -qiF '[HKEY_LOCAL_MACHINE\Software\Classes\.xor]' \
    "$XDG_CONFIG_HOME/kestrine/registry.reg"
}

start_fresh
key_first=$(owner_key)
click "$Main" "push button" "Options"
wait_window dialog "$Options"
[ "$(control_field "$Main" "push button" 8)" = "" ] ||
  fail "the main window can still be used under Options"

note "Load conffile with no kestrine.conf says so"
click "$Options" "push button" "Load conffile"
answer_box "You are about to load a new conf. Continue ?" Question Yes
answer_box "The file was not mapped correctly !" Warning OK

note "Make conffile writes the owner key to kestrine.conf"
click "$Options" "push button" "Make conffile"
answer_box "You have successfully saved your conf into kestrine.conf !" \
  Information OK
[ "$(stat -c %s "$FILES/kestrine.conf")" = 4 ] || fail "no 4-byte kestrine.conf"

note "Load conffile answered No, then Yes, with another key in the file"
printf '\x21\x43\x65\x07' >"$FILES/kestrine.conf"
click "$Options" "push button" "Load conffile"
expect_box "You are about to load a new conf. Continue ?" Question
press Escape
expect_box "You are about to load a new conf. Continue ?" Question
press n
wait_box_gone "You are about to load a new conf. Continue ?"
expect_no_box "after No to Load conffile"
click "$Options" "push button" "Load conffile"
answer_box "You are about to load a new conf. Continue ?" Question Yes
answer_box "You have successfully loaded a new conf from kestrine.conf !" \
  Information OK

note "Set Association answered No, then Yes"
click "$Options" "push button" "Set Association"
answer_box "You are about to set the association between .xor file and Kestrine. Continue ?" \
  Question No
expect_no_box "after No to Set Association"
has_xor_key &&
  fail "No set the association"
click "$Options" "push button" "Set Association"
expect_box "You are about to set the association between .xor file and Kestrine. Continue ?" \
  Question
press y
answer_box "You have successfully set the association between .xor file and Kestrine !" \
  Information OK
has_xor_key ||
  fail "Yes did not set the association"

note "Remove Association answered No, then Yes"
click "$Options" "push button" "Remove Association"
answer_box "You are about to remove the association between .xor file and Kestrine. Continue ?" \
  Question No
expect_no_box "after No to Remove Association"
has_xor_key ||
  fail "No removed the association"
click "$Options" "push button" "Remove Association"
answer_box "You are about to remove the association between .xor file and Kestrine. Continue ?" \
  Question Yes
answer_box "You have successfully removed the association between .xor file and Kestrine !" \
  Information OK
has_xor_key &&
  fail "Yes did not remove the association"

note "Quit returns to the main window, which then saves the loaded key"
click "$Options" "push button" "Quit"
wait_gone dialog "$Options"
click "$Main" "push button" "Quit"
expect_program_ended "after Quit"
key_after=$(owner_key)
[ "$key_after" != "$key_first" ] || fail "the loaded key was not kept"
[ "$key_after" = '"Owner Key"=dword:07654321' ] ||
  fail "the registry holds $key_after"
