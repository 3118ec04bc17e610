# What a keyboard user and a screen reader get: the focus back on the
# button that opened Options, About or a box once it has gone, the field
# named by its group, the owned windows as dialogs, the licence named, and
# a box named by its caption from the moment it exists.

ACCESSIBILITY=(/usr/bin/python3 "$(dirname "${READER[1]}")/read_accessibility.py")

# expect_focus TITLE CONTROL WHEN
expect_focus() {
  local focused
  for _ in $(seq 30); do
    focused=$(focused_control "$1")
    [ "$focused" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the focus is on \"$focused\", not \"$2\", $3"
}

"${ACCESSIBILITY[@]}" listen "$WORK/heard" >/dev/null 2>&1 &
listener=$!
for _ in $(seq 50); do
  grep -q listening "$WORK/heard" 2>/dev/null && break
  sleep 0.1
done

start_fresh

note "the field is named by its group, which labels it"
[ "$("${ACCESSIBILITY[@]}" labels "$Main" text)" = "In File|In File" ] ||
  fail "the field is heard as \"$("${ACCESSIBILITY[@]}" labels "$Main" text)\""

note "Options is a dialog, and Quit gives the focus back to Options"
click "$Main" "push button" "Options"
wait_window dialog "$Options"
has_window frame "$Options" && fail "Options is still a frame"
click "$Options" "push button" "Quit"
wait_gone dialog "$Options"
expect_focus "$Main" Options "after Options closed"

note "by keyboard: Tab to About, Enter opens it, Enter on OK closes it"
press Tab
expect_focus "$Main" About "after Tab"
press Return
wait_window dialog "$About"
licence=$("${ACCESSIBILITY[@]}" labels "$About" text)
case "$licence" in
  "Kestrine 1.0.1\\n"*"licence"*"|Kestrine 1.0.1\\n"*) ;;
  *) fail "the licence is heard as \"$licence\"" ;;
esac
licence_name=$("${READER[@]}" show "$About" | awk -F'|' '$1 == "text" { print $2; exit }')
note "Enter in the licence, clicked into, does nothing; Tab goes to OK"
click "$About" text "*"
expect_focus "$About" "$licence_name" "after a click into the licence"
press Return
sleep 0.5
has_window dialog "$About" || fail "Enter in the licence closed About"
press Tab
expect_focus "$About" OK "after Tab from the licence"
press Return
wait_gone dialog "$About"
expect_focus "$Main" About "after About closed"
press Tab
expect_focus "$Main" Quit "after Tab from About"

note "the focus comes back to Cipher ! after its box"
click "$Main" "push button" "Cipher !"
answer_box "You did not give the name of source file !" Warning OK
expect_focus "$Main" "Cipher !" "after the box closed"

kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true

note "a box is named by its caption from the start"
grep -qxF "create|alert|$Main" "$WORK/heard" ||
  fail "no box was heard opening: $(cat "$WORK/heard")"
if grep '^name|alert|' "$WORK/heard" | grep -vqxF "name|alert|$Main"; then
  fail "a box was heard under another name: $(grep '^name|alert|' "$WORK/heard")"
fi
