# File names that are not UTF-8 (Latin-1 "café.txt", as an older folder
# holds it) given on the command line: they still name their files after
# the field has been edited, for Cipher ! and then Decipher !, even where
# two such bytes stand side by side and one of them is rubbed out.

name=$(printf 'caf\xe9.txt')
pair=$(printf 'x\xe9\xe8.txt')   # two bytes shown alike, as U+FFFD
left=$(printf 'x\xe8.txt')       # what is left once the first goes
printf 'bytes of an old file' >"$Files/$name"
printf 'the pair' >"$Files/$pair"
printf 'the one left' >"$Files/$left"

start_first_time "$name"
field=$(control_text "$Main" "$IDC_MAIN_FILENAME")
# The byte that is no UTF-8 shows as U+FFFD.
[ "$field" = "caf$(printf '\xef\xbf\xbd').txt" ] ||
  fail "the field shows \"$field\""

note "x typed and rubbed out: Cipher ! still finds the file"
press_control "$Main" "$IDC_MAIN_FILENAME"
press End x BackSpace
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ -f "$Files/$name.xor" ] || fail "no $name.xor: $(ls "$Files")"

note ".xor typed at the end: Decipher ! writes the same name back"
rm "$Files/$name"
press_control "$Main" "$IDC_MAIN_FILENAME"
press End
type_text ".xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
acknowledge "$TextDeciphered" information
[ "$(cat "$Files/$name" 2>/dev/null)" = "bytes of an old file" ] ||
  fail "the deciphered file is not back under its name: $(ls "$Files")"
quit_program

note "the first of two such bytes rubbed out: the second is kept"
start_program "$pair"
wait_main
press_control "$Main" "$IDC_MAIN_FILENAME"
press Home Right Right BackSpace
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ -f "$Files/$left.xor" ] || fail "no $left.xor: $(ls "$Files")"
[ ! -e "$Files/$pair.xor" ] || fail "the pair was ciphered"
