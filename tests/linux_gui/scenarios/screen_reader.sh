# What a keyboard user and a screen reader get: the focus back on the
# button that opened Options, About or a box once it has gone, the field
# named by its group, the owned windows as dialogs, the licence named, and
# a box named by its caption from the moment it exists.

ACCESSIBILITY=(/usr/bin/python3 "$(dirname "${READER[1]}")/read_accessibility.py")

# expect_focus WINDOW ID WHEN: that control of the window has the focus.
expect_focus() {
  local focused
  for _ in $(seq 30); do
    focused=$(focused_control "$1")
    [ "$focused" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the focus is on control \"$focused\", not $2, $3"
}

"${ACCESSIBILITY[@]}" listen "$TestDir/heard" >/dev/null 2>&1 &
listener=$!
for _ in $(seq 50); do
  grep -q listening "$TestDir/heard" 2>/dev/null && break
  sleep 0.1
done

start_first_time

note "the field is named by its group, which labels it"
group=$(control_text "$Main" "$IDC_MAIN_INFILE_GROUP")
heard=$("${ACCESSIBILITY[@]}" labels "$Main" text)
[ "$heard" = "$group|$group" ] || fail "the field is heard as \"$heard\""

note "Options is a dialog, and Quit gives the focus back to Options"
open_options
has_window dialog "$Options" || fail "Options is no dialog"
close_options
expect_focus "$Main" "$IDC_MAIN_OPTIONS" "after Options closed"

note "by keyboard: Tab to About and Enter opens it, a dialog"
press Tab
expect_focus "$Main" "$IDC_MAIN_ABOUT" "after Tab"
press Return
wait_window "$Caption_IDD_ABOUT"
About=$Found
has_window dialog "$About" || fail "About is no dialog"

note "the licence is named by the heading above it"
heading=$(one_line "$(control_text "$About" "$UnnumberedControl")")
heard=$("${ACCESSIBILITY[@]}" labels "$About" text)
[ "$heard" = "$heading|$heading" ] || fail "the licence is heard as \"$heard\""

note "Enter in the licence, clicked into, does nothing; Tab goes to OK"
press_control "$About" "$IDC_ABOUT_LICENCE"
expect_focus "$About" "$IDC_ABOUT_LICENCE" "after a click into the licence"
press Return
expect_nothing_happened "$About" "Enter in the licence"
press Tab
expect_focus "$About" "$IDC_ABOUT_OK" "after Tab from the licence"
press Return
wait_window_gone "$About"
expect_focus "$Main" "$IDC_MAIN_ABOUT" "after About closed"
press Tab
expect_focus "$Main" "$IDC_MAIN_QUIT" "after Tab from About"

note "the focus comes back to Cipher ! after its box"
press_control "$Main" "$IDC_MAIN_CIPHER"
answer_box "$TextNoSourceName" warning "$IDOK"
expect_focus "$Main" "$IDC_MAIN_CIPHER" "after the box closed"

kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true

note "a box is named by its caption from the start"
grep -qxF "create|alert|$AppCaption" "$TestDir/heard" ||
  fail "no box was heard opening: $(cat "$TestDir/heard")"
if grep '^name|alert|' "$TestDir/heard" | grep -vqxF "name|alert|$AppCaption"; then
  fail "a box was heard under another name: $(grep '^name|alert|' "$TestDir/heard")"
fi
