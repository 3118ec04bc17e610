# Files dropped on the main window by a drag source of X (xdnd-drop, as a
# file manager drops them, text/uri-list and the same URIs as text): on the
# field, on a button and on a blank part; the first of several files, a
# name with blanks, "#", "%" and letters beyond ASCII; each comes into the
# field as its plain path, never as the URI, and the window comes to the
# front. A URI that is no local file is refused, and so is a drop on a
# window that takes no files.

[ -x "${KESTRINE_XDND_DROP:-}" ] || fail "no xdnd-drop at '${KESTRINE_XDND_DROP:-}'"

mkdir -p "$FILES/My Docs"
odd="$FILES/My Docs/été rapport #1 50%.txt"
printf 'some bytes to cipher' >"$odd"
printf 'first' >"$FILES/first.txt"
printf 'second' >"$FILES/second.txt"

uri_of() { python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$1"; }

# drop_at X Y OUTCOME URI...: drops there; OUTCOME is finished or refused.
drop_at() {
  local x=$1 y=$2 want=$3 got
  shift 3
  got=$("$KESTRINE_XDND_DROP" "$x" "$y" "$@") || true
  [ "$got" = "$want" ] || fail "the drop at $x,$y was '$got', not '$want'"
  sleep 0.3
}

field_text() { control_field "$Main" text 3; }

expect_field() {
  for _ in $(seq 50); do
    [ "$(field_text)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the field shows \"$(field_text)\", not \"$1\""
}

main_is_active() {
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$Main" ]
}

start_fresh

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
read -r x y < <("${READER[@]}" find "$Main" text "*")
drop_at "$x" "$y" finished "$(uri_of "$odd")"
expect_field "$odd"
for _ in $(seq 50); do main_is_active && break; sleep 0.1; done
main_is_active || fail "the main window did not come to the front"
kill "$other" 2>/dev/null || true

note "two files dropped on \"Cipher !\": the first is taken, nothing is pressed"
read -r x y < <("${READER[@]}" find "$Main" "push button" "Cipher !")
drop_at "$x" "$y" finished "$(uri_of "$FILES/first.txt")" "$(uri_of "$FILES/second.txt")"
expect_field "$FILES/first.txt"
expect_no_box "the drop on the button pressed it"
[ ! -e "$FILES/first.txt.xor" ] || fail "the drop ciphered the file"

note "a drop on a blank part, left of the groups"
read -r wx wy _ wheight < <("${READER[@]}" place "$Main")
read -r fx _ < <("${READER[@]}" show "$Main" | awk -F'|' '$1 == "text" { print $4; exit }')
drop_at "$(((wx + fx) / 2 - 6))" "$((wy + wheight / 2))" finished "$(uri_of "$odd")"
expect_field "$odd"

note "a URI that is no local file is refused and changes nothing"
read -r x y < <("${READER[@]}" find "$Main" text "*")
drop_at "$x" "$y" refused "https://example.org/report.txt"
drop_at "$x" "$y" refused "file://elsewhere.example/report.txt"
expect_field "$odd"

note "the dropped name ciphers"
click "$Main" "push button" "Cipher !"
answer_box "The file has been successfully ciphered !" Information OK
[ "$(head -c 4 "$odd.xor" | od -An -tx1 | tr -d ' ')" = 584f5200 ] ||
  fail "no ciphered file beside the dropped one"

note "the About window, over the main one, takes no drop"
click "$Main" "push button" "About"
wait_window frame "$About"
drop_at "$x" "$y" refused "$(uri_of "$FILES/second.txt")"
press Return
wait_gone frame "$About"
expect_field "$odd"
