# A user without admin rights, as Windows has one: the machine's classes
# are given a DACL that lets everyone read them and no one write them. Set
# Association then writes the same keys under the user's classes, which
# Explorer reads first, and says so; Remove takes them from there. An
# association an administrator left in the machine's classes cannot be
# taken away by such a user: Remove clears the user's keys, leaves the
# machine's, and says it could not remove it. What Wine cannot show: the
# HKCU keys are merged into HKEY_CLASSES_ROOT by Explorer, and Explorer
# redraws ".xor" files when told (SHChangeNotify).

machine='HKLM\Software\Classes'
user='HKCU\Software\Classes'
command="\"$ProgramWin\" \"%1\""
[ -f "${KESTRINE_READ_ONLY_KEYS:-}" ] ||
    fail "no kestrine-read-only-keys.exe at '${KESTRINE_READ_ONLY_KEYS:-}' (the test build makes it)"

start_first_time
open_options

note "set by an administrator: the machine's classes"
confirm "$Options" "$IDC_OPTIONS_SET_ASSOCIATION" "$TextAskSetAssociation" y
acknowledge "$TextAssociationSet" information
[ "$(reg_value "$machine\\xorfile\\Shell\\open\\command")" = "$command" ] ||
    fail "an administrator's association is not in $machine"
key_exists "$user\\.xor" && fail "an administrator's association went to $user"

# Wine deletes a key whatever its DACL says, where Windows refuses a user
# without the right; a key below the open command, which Remove never
# deletes, keeps the machine's association there as Windows would.
wine reg add "$machine\\xorfile\\Shell\\open\\command\\Other" /f >/dev/null 2>&1 </dev/null ||
    fail "could not add a key below the open command"

note "the machine's classes made read-only, with the keys just written"
# Windows' keys inherit their parent's access list; Wine gives one only to a
# key made after it, so each existing key gets its own.
keys=('Software\Classes')
for key in .xor xorfile 'xorfile\DefaultIcon' 'xorfile\Shell' 'xorfile\Shell\open' \
    'xorfile\Shell\open\command' '*\shell\Kestrine' '*\shell\Kestrine\command'; do
    keys+=("Software\\Classes\\$key")
done
start_helper "$TestDir/read-only-keys.out" "$KESTRINE_READ_ONLY_KEYS" "${keys[@]}"

note "set without admin rights: the user's classes"
confirm "$Options" "$IDC_OPTIONS_SET_ASSOCIATION" "$TextAskSetAssociation" y
acknowledge "$TextAssociationSet" information
[ "$(reg_value "$user\\.xor")" = xorfile ] || fail "$user\\.xor is not xorfile"
[ "$(reg_value "$user\\xorfile")" = "Fichier XOR" ] || fail "$user\\xorfile is not Fichier XOR"
[ "$(reg_value "$user\\xorfile\\DefaultIcon")" = "$ProgramWin,1" ] || fail "$user has the wrong icon"
for key in 'xorfile\Shell\open\command' '*\shell\Kestrine\command'; do
    [ "$(reg_value "$user\\$key")" = "$command" ] ||
        fail "$user\\$key is '$(reg_value "$user\\$key" || true)', not '$command'"
done

note "remove without admin rights: the machine's association stays, and is reported"
confirm "$Options" "$IDC_OPTIONS_REMOVE_ASSOCIATION" "$TextAskRemoveAssociation" y
acknowledge "$TextAssociationNotRemoved" warning
for key in .xor xorfile '*\shell\Kestrine'; do
    key_exists "$user\\$key" && fail "$user\\$key is still there"
done
key_exists "$machine\\xorfile\\Shell\\open\\command" || fail "the machine's association went, through a read-only key"

note "set and removed by the same user: done"
confirm "$Options" "$IDC_OPTIONS_SET_ASSOCIATION" "$TextAskSetAssociation" y
acknowledge "$TextAssociationSet" information
key_exists "$user\\xorfile\\Shell\\open\\command" || fail "the second set wrote nothing to $user"
close_options
quit_program
