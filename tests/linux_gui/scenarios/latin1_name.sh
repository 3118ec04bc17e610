# File names that are not UTF-8 (Latin-1 "café.txt", as an older folder
# holds it) given on the command line: they still name their files after
# the field has been edited, for Cipher ! and then Decipher !, even where
# two such bytes stand side by side and one of them is rubbed out.

name=$(printf 'caf\xe9.txt')
pair=$(printf 'x\xe9\xe8.txt')   # two bytes shown alike, as U+FFFD
left=$(printf 'x\xe8.txt')       # what is left once the first goes
printf 'bytes of an old file' >"$FILES/$name"
printf 'the pair' >"$FILES/$pair"
printf 'the one left' >"$FILES/$left"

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
click "$Main" "push button" "Quit"
expect_program_ended "after Quit"

note "the first of two such bytes rubbed out: the second is kept"
start_program "$pair"
wait_window frame "$Main"
click "$Main" text "*"
press Home Right Right BackSpace
click "$Main" "push button" "Cipher !"
answer_box "The file has been successfully ciphered !" Information OK
[ -f "$FILES/$left.xor" ] || fail "no $left.xor: $(ls "$FILES")"
[ ! -e "$FILES/$pair.xor" ] || fail "the pair was ciphered"
