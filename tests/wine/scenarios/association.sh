#!/usr/bin/env bash
# The Options window registers ".xor" files and a context-menu entry for
# the program's real location, and removes them again.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

classes='HKLM\Software\Classes'
command="\"$ProgramWin\" \"%1\""

start_first_time
click "$Main" 103
wait_for "the Options window" window_captioned "$AppCaption [Options]"
Options=$Found

note "set the association"
click "$Options" 103
expect_message "You are about to set the association between .xor file and Kestrine. Continue ?" question
answer y
acknowledge "You have successfully set the association between .xor file and Kestrine !" information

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
reg_export 'HKEY_LOCAL_MACHINE\Software\Classes\xorfile' | grep -qx '"AlwaysShowExt"=""' ||
    fail "AlwaysShowExt is not empty: $(reg_export 'HKEY_LOCAL_MACHINE\Software\Classes\xorfile')"
expect_value "$classes\\xorfile\\DefaultIcon" "" REG_SZ "$ProgramWin,1"
expect_value "$classes\\xorfile\\Shell\\open\\command" "" REG_SZ "$command"
expect_value "$classes\\*\\shell\\Kestrine\\command" "" REG_SZ "$command"

note "a .xor file opened through the registered command"
click "$Options" 105
wait_for "the Options window to close" window_gone "$Options"
quit_program
opened="$DocsWin\\sent by mail.txt.xor"
registered=$(reg_value "$classes\\xorfile\\Shell\\open\\command")
start_again "${registered//%1/"$opened"}"
[ "$(control_text "$Main" 111)" = "$opened" ] ||
    fail "opened through the association, the field shows '$(control_text "$Main" 111)'"
click "$Main" 103
wait_for "the Options window" window_captioned "$AppCaption [Options]"
Options=$Found

note "a key someone else put below the open command keeps it: refused"
foreign="$classes\\xorfile\\Shell\\open\\command\\Other"
wine reg add "$foreign" /f >/dev/null 2>&1 </dev/null || fail "could not add $foreign"
click "$Options" 104
expect_message "You are about to remove the association between .xor file and Kestrine. Continue ?" question
answer y
acknowledge "The association between .xor file and Kestrine could not be removed !" warning
key_exists "$foreign" || fail "removing the association removed someone else's key"
wine reg delete "$foreign" /f >/dev/null 2>&1 </dev/null || fail "could not delete $foreign"

note "remove it"
click "$Options" 104
expect_message "You are about to remove the association between .xor file and Kestrine. Continue ?" question
answer y
acknowledge "You have successfully removed the association between .xor file and Kestrine !" information
for key in .xor xorfile '*\shell\Kestrine'; do
    key_exists "$classes\\$key" && fail "$classes\\$key is still there"
done
key_exists "$classes\\*" || fail "removing the association removed $classes\\* itself"

click "$Options" 105
wait_for "the Options window to close" window_gone "$Options"
quit_program
