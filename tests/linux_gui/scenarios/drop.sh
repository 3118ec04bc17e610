# Files dropped on the main window by a drag source of X (xdnd-drop, as a
# file manager drops them, text/uri-list and the same URIs as text): on the
# field, on a button and on a blank part; the first of several files, a
# name with blanks, "#", "%" and letters beyond ASCII; each comes into the
# field as its plain path, never as the URI, and the window comes to the
# front. A name too long for a name buffer is refused, never cut; a URI
# that is no local file is refused, and so is a drop on a window that
# takes no files.

mkdir -p "$FILES/My Docs"
odd="$FILES/My Docs/été rapport #1 50%.txt"
printf 'some bytes to cipher' >"$odd"
printf 'first' >"$FILES/first.txt"
printf 'second' >"$FILES/second.txt"

centre() { "${READER[@]}" centre "$1" "$2" || fail "no control $2 in \"$1\""; }

expect_field() {
  for _ in $(seq 50); do
    [ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the field shows \"$(control_text "$Main" "$IDC_MAIN_FILENAME")\", not \"$1\""
}

main_is_active() {
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$Caption_IDD_MAIN" ]
}

start_first_time

note "another window in front, then a drop on the field"
xmessage -geometry +0+0 "in front" &
other=$!
for _ in $(seq 50); do
  xdotool search --name '^xmessage$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --name '^xmessage$' windowactivate --sync >/dev/null 2>&1 ||
  fail "the other window did not come in front"
main_is_active && fail "the main window is still the active one"
read -r x y < <(centre "$Main" "$IDC_MAIN_FILENAME")
drop_at "$x" "$y" finished "$(file_uri "$odd")"
expect_field "$odd"
for _ in $(seq 50); do main_is_active && break; sleep 0.1; done
main_is_active || fail "the main window did not come to the front"
kill "$other" 2>/dev/null || true

note "two files dropped on \"Cipher !\": the first is taken, nothing is pressed"
read -r x y < <(centre "$Main" "$IDC_MAIN_CIPHER")
drop_at "$x" "$y" finished "$(file_uri "$FILES/first.txt")" "$(file_uri "$FILES/second.txt")"
expect_field "$FILES/first.txt"
expect_nothing_happened "$Main" "the drop on the button"
[ ! -e "$FILES/first.txt.xor" ] || fail "the drop ciphered the file"

note "a drop on a blank part, left of the groups"
read -r wx wy _ wheight < <("${READER[@]}" place "$Main")
read -r gx _ < <("${READER[@]}" show "$Main" |
  awk -F'|' -v id="$IDC_MAIN_INFILE_GROUP" '$9 == id { print $4; exit }')
[ -n "$gx" ] || fail "no group $IDC_MAIN_INFILE_GROUP in the main window"
drop_at "$(((wx + gx) / 2))" "$((wy + wheight / 2))" finished "$(file_uri "$odd")"
expect_field "$odd"

note "a URI that is no local file is refused and changes nothing"
read -r x y < <(centre "$Main" "$IDC_MAIN_FILENAME")
drop_at "$x" "$y" refused "https://example.org/report.txt"
drop_at "$x" "$y" refused "file://elsewhere.example/report.txt"
expect_field "$odd"

note "a name too long for a name buffer is refused whole"
long="$FILES/$(printf 'n%.0s' $(seq 250)).txt"
printf 'long' >"$long"
drop_at "$x" "$y" finished "$(file_uri "$long")"
acknowledge "$TextNameTooLong" warning
expect_field "$odd"

note "the dropped name ciphers"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ "$(head -c 4 "$odd.xor" | od -An -tx1 | tr -d ' ')" = 584f5200 ] ||
  fail "no ciphered file beside the dropped one"

note "the About window, over the main one, takes no drop"
open_about
drop_at "$x" "$y" refused "$(file_uri "$FILES/second.txt")"
close_about
expect_field "$odd"
