# The Options window registers ".xor" files and a context-menu entry for
# the program's real location, and removes them again.

classes='HKLM\Software\Classes'
command="\"$ProgramWin\" \"%1\""

start_first_time
open_options

note "set the association"
confirm "$Options" "$IDC_OPTIONS_SET_ASSOCIATION" "$TextAskSetAssociation" y
acknowledge "$TextAssociationSet" information

# expect_value KEY NAME|"" TYPE DATA
expect_value()
{
    local key=$1 name=$2 type=$3 data=$4 shown
    if [ -n "$name" ]; then
        shown=$(reg_value "$key" "$name") || fail "$key has no value '$name'"
        [ "$(reg_type "$key" "$name")" = "$type" ] || fail "$key '$name' is not $type"
    else
        shown=$(reg_value "$key") || fail "$key has no default value"
    fi
    [ "$shown" = "$data" ] || fail "$key ${name:-(default)} is '$shown', not '$data'"
}
expect_value "$classes\\.xor" "" REG_SZ "xorfile"
expect_value "$classes\\xorfile" "" REG_SZ "Fichier XOR"
# reg query misreads a REG_SZ with no data at all; regedit shows it as "".
[ "$(reg_type "$classes\\xorfile" AlwaysShowExt)" = REG_SZ ] ||
    fail "xorfile has no REG_SZ AlwaysShowExt"
reg_export 'HKEY_LOCAL_MACHINE\Software\Classes\xorfile' | grep -x '"AlwaysShowExt"=""' >/dev/null ||
    fail "AlwaysShowExt is not empty: $(reg_export 'HKEY_LOCAL_MACHINE\Software\Classes\xorfile')"
expect_value "$classes\\xorfile\\DefaultIcon" "" REG_SZ "$ProgramWin,1"
expect_value "$classes\\xorfile\\Shell\\open\\command" "" REG_SZ "$command"
expect_value "$classes\\*\\shell\\Kestrine\\command" "" REG_SZ "$command"

note "a .xor file opened through the registered command"
close_options
quit_program
opened="$Files\\sent by mail.txt.xor"
registered=$(reg_value "$classes\\xorfile\\Shell\\open\\command")
start_again_command_line "${registered//%1/"$opened"}"
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$opened" ] ||
    fail "opened through the association, the field shows '$(control_text "$Main" "$IDC_MAIN_FILENAME")'"
open_options

note "a key someone else put below the open command keeps it: refused"
foreign="$classes\\xorfile\\Shell\\open\\command\\Other"
wine reg add "$foreign" /f >/dev/null 2>&1 </dev/null || fail "could not add $foreign"
confirm "$Options" "$IDC_OPTIONS_REMOVE_ASSOCIATION" "$TextAskRemoveAssociation" y
acknowledge "$TextAssociationNotRemoved" warning
key_exists "$foreign" || fail "removing the association removed someone else's key"
wine reg delete "$foreign" /f >/dev/null 2>&1 </dev/null || fail "could not delete $foreign"

note "remove it"
confirm "$Options" "$IDC_OPTIONS_REMOVE_ASSOCIATION" "$TextAskRemoveAssociation" y
acknowledge "$TextAssociationRemoved" information
for key in .xor xorfile '*\shell\Kestrine'; do
    key_exists "$classes\\$key" && fail "$classes\\$key is still there"
done
key_exists "$classes\\*" || fail "removing the association removed $classes\\* itself"

close_options
quit_program
