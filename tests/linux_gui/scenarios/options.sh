# The Options window's four commands, with their questions answered Yes and
# No by click and by the Y and N keys.

# The association's key for ".xor" files is in the registry.
has_xor_key() {
  grep -qiF '[HKEY_LOCAL_MACHINE\Software\Classes\.xor]' \
    "$XDG_CONFIG_HOME/kestrine/registry.reg"
}

# Every file's menu has a "Kestrine" action, as Windows puts "Kestrine" in
# every file's context menu; and no file but a ".xor" one opens in Kestrine
# (application/octet-stream is what GIO gives a file it cannot tell).
offered_for_any_file() {
  [ -f "$XDG_DATA_HOME/file-manager/actions/kestrine.desktop" ]
}
opens_untyped_files() {
  # Read whole before the search: grep -q in a pipe would end gio with
  # SIGPIPE at times, which pipefail takes for "not offered".
  local offered
  offered=$(GIO_USE_VFS=local gio mime application/octet-stream 2>/dev/null)
  grep -qF kestrine <<<"$offered"
}

start_first_time
key_first=$(owner_key)
open_options
case "$(control_states "$Main" "$IDC_MAIN_OPEN")" in
  *sensitive*) fail "the main window can still be used under Options" ;;
esac

note "Load conffile with no kestrine.conf says so"
confirm "$Options" "$IDC_OPTIONS_LOAD_CONF" "$TextAskLoadConf" "$IDYES"
answer_box "$TextNotMapped" warning "$IDOK" with_reason

note "Make conffile writes the owner key to kestrine.conf"
press_control "$Options" "$IDC_OPTIONS_MAKE_CONF"
answer_box "$TextConfSaved" information "$IDOK"
[ "$(stat -c %s "$Files/kestrine.conf")" = 4 ] || fail "no 4-byte kestrine.conf"

note "Load conffile answered No, then Yes, with another key in the file"
printf '\x21\x43\x65\x07' >"$Files/kestrine.conf"
press_control "$Options" "$IDC_OPTIONS_LOAD_CONF"
expect_box "$TextAskLoadConf" question
press Escape
expect_box "$TextAskLoadConf" question
answer_box_key n
expect_nothing_happened "$Options" "No to Load conffile"
confirm "$Options" "$IDC_OPTIONS_LOAD_CONF" "$TextAskLoadConf" "$IDYES"
answer_box "$TextConfLoaded" information "$IDOK"

note "Set Association answered No, then Yes"
confirm "$Options" "$IDC_OPTIONS_SET_ASSOCIATION" "$TextAskSetAssociation" "$IDNO"
expect_nothing_happened "$Options" "No to Set Association"
has_xor_key &&
  fail "No set the association"
confirm "$Options" "$IDC_OPTIONS_SET_ASSOCIATION" "$TextAskSetAssociation" y
answer_box "$TextAssociationSet" information "$IDOK"
has_xor_key ||
  fail "Yes did not set the association"
offered_for_any_file ||
  fail "the file managers do not offer Kestrine for any file"
opens_untyped_files &&
  fail "Kestrine opens the files GIO cannot tell"

note "Remove Association answered No, then Yes"
confirm "$Options" "$IDC_OPTIONS_REMOVE_ASSOCIATION" "$TextAskRemoveAssociation" "$IDNO"
expect_nothing_happened "$Options" "No to Remove Association"
has_xor_key ||
  fail "No removed the association"
confirm "$Options" "$IDC_OPTIONS_REMOVE_ASSOCIATION" "$TextAskRemoveAssociation" "$IDYES"
answer_box "$TextAssociationRemoved" information "$IDOK"
has_xor_key &&
  fail "Yes did not remove the association"
offered_for_any_file &&
  fail "the file managers still offer Kestrine for any file"

note "Quit returns to the main window, which then saves the loaded key"
close_options
quit_program
key_after=$(owner_key)
[ "$key_after" != "$key_first" ] || fail "the loaded key was not kept"
[ "$key_after" = '"Owner Key"=dword:07654321' ] ||
  fail "the registry holds $key_after"
