# A registry file whose first line was damaged: the program says so and
# where the damaged file was kept, keeps the owner key it still holds, and
# starts quietly the next time.

store="$XDG_CONFIG_HOME/kestrine"
mkdir -m 700 "$store"
printf 'REGEDIT5\n\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"Owner Key"=dword:0001e240\n' \
  >"$store/registry.reg"
cp "$store/registry.reg" "$TestDir/damaged"

note "the damaged store is named, with its copy, and its key is kept"
start_program
wait_for_window alert "$AppCaption"
copy=$(ls "$store"/registry.reg.unreadable-* 2>/dev/null)
[ -n "$copy" ] || fail "no copy of the damaged store beside it"
cmp -s "$copy" "$TestDir/damaged" || fail "the copy is not the damaged store byte for byte"
acknowledge "$TextStoreDamagedKeyKept$TextStoreCopyIn$copy$TextStoreCopyEnd" warning
wait_main
[ "$(owner_key)" = '"Owner Key"=dword:0001e240' ] ||
  fail "the store now holds $(owner_key)"
quit_program

note "the next start is a quiet one"
start_program
wait_main
expect_nothing_happened "$Main" "the start after the store was recovered"
[ "$(owner_key)" = '"Owner Key"=dword:0001e240' ] ||
  fail "the store now holds $(owner_key)"
quit_program
