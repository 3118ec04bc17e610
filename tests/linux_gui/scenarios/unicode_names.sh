# File names in any script: Greek and Japanese ("Ωmega 日本.txt") and an
# accent ("café.txt"), which on Linux are UTF-8 bytes all the way. Each
# comes into the field exactly, on the command line, dropped on the window
# and chosen with Open, and ciphers and deciphers under its own name, as
# the Windows program's scenario of the same name checks them under Wine.

greek='Ωmega 日本.txt'
accent='café.txt'
head -c 4001 /dev/urandom >"$FILES/$greek"
head -c 301 /dev/urandom >"$FILES/$accent"
cp "$FILES/$greek" "$WORK/greek"

centre() { "${READER[@]}" centre "$1" "$2" || fail "no control $2 in \"$1\""; }
field_is() {
  for _ in $(seq 50); do
    [ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the field shows \"$(control_text "$Main" "$IDC_MAIN_FILENAME")\", not \"$1\""
}

note "on the command line"
start_first_time "$FILES/$greek"
field_is "$FILES/$greek"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ "$(stat -c %s "$FILES/$greek.xor" 2>/dev/null)" = 4009 ] || fail "no \"$greek.xor\": $(ls "$FILES")"
rm "$FILES/$greek"
press_control "$Main" "$IDC_MAIN_FILENAME"
press End
type_text ".xor"
field_is "$FILES/$greek.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
acknowledge "$TextDeciphered" information
cmp -s "$FILES/$greek" "$WORK/greek" || fail "\"$greek\" did not come back: $(ls "$FILES")"

note "dropped on the window"
read -r x y < <(centre "$Main" "$IDC_MAIN_FILENAME")
drop_at "$x" "$y" finished "$(file_uri "$FILES/$accent")"
field_is "$FILES/$accent"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ "$(stat -c %s "$FILES/$accent.xor" 2>/dev/null)" = 309 ] || fail "no \"$accent.xor\": $(ls "$FILES")"

note "chosen with Open"
open_window "$Main" "$IDC_MAIN_OPEN" "$InFileTitle"
type_text "$FILES/$greek"
press Return
wait_window_gone "$InFileTitle"
field_is "$FILES/$greek"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
quit_program
