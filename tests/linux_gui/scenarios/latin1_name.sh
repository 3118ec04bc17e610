# A file name that is not UTF-8 (Latin-1 "café.txt", as an older folder
# holds it) given on the command line: it still names its file after the
# field has been edited, for Cipher ! and then Decipher !.

name=$(printf 'caf\xe9.txt')
printf 'bytes of an old file' >"$FILES/$name"

start_fresh "$name"
field=$(control_field "$Main" text 3)
# The byte that is no UTF-8 shows as U+FFFD.
[ "$field" = "caf$(printf '\xef\xbf\xbd').txt" ] ||
  fail "the field shows \"$field\""

note "x typed and rubbed out: Cipher ! still finds the file"
click "$Main" text "*"
press End x BackSpace
click "$Main" "push button" "Cipher !"
answer_box "The file has been successfully ciphered !" Information OK
[ -f "$FILES/$name.xor" ] || fail "no $name.xor: $(ls "$FILES")"

note ".xor typed at the end: Decipher ! writes the same name back"
rm "$FILES/$name"
click "$Main" text "*"
press End
type_text ".xor"
click "$Main" "push button" "Decipher !"
answer_box "The file has been successfully deciphered !" Information OK
[ "$(cat "$FILES/$name" 2>/dev/null)" = "bytes of an old file" ] ||
  fail "the deciphered file is not back under its name: $(ls "$FILES")"
