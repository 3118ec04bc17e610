# About and its licence, the keys that do nothing, the tab order with its
# focus ring, and the three ways of ending the program, each saving the
# key state.

printf 'some bytes to cipher' >"$FILES/a.txt"

start_fresh
note "the focus starts on Open, and Tab follows the template's order"
[ "$(focused_control "$Main")" = "Open" ] ||
  fail "the focus is on \"$(focused_control "$Main")\""
press Tab
[ "$(focused_control "$Main")" = "Cipher !" ] ||
  fail "Tab went to \"$(focused_control "$Main")\""
press shift+Tab shift+Tab
[ "$(focused_control "$Main")" = "Quit" ] ||
  fail "Shift+Tab went to \"$(focused_control "$Main")\", not round to Quit"

note "Enter and Esc in the field do nothing"
click "$Main" text "*"
type_text "$FILES/a.txt"
press Return Escape
sleep 0.5
[ "$("${READER[@]}" windows)" = "frame|$Main" ] ||
  fail "Enter or Esc opened or closed a window"
[ "$(control_field "$Main" text 3)" = "$FILES/a.txt" ] ||
  fail "Enter or Esc changed the field"

note "About shows the licence, read-only, and Esc does nothing there"
click "$Main" "push button" "About"
wait_window dialog "$About"
[ "$(focused_control "$About")" = "OK" ] || fail "the focus is not on OK"
heading=$(control_field "$About" label 3)
[ "${heading%%\\n*}" = "Kestrine 1.0.1" ] || fail "About says \"$heading\""
licence=$("${READER[@]}" show "$About" | awk -F'|' '$1 == "text" { print $3; exit }')
case "$licence" in
  "MIT License\\n"*"Permission is hereby granted"*) ;;
  *) fail "the licence field holds \"$licence\"" ;;
esac
states=$(control_field "$About" text 8)
case "$states" in *editable*) fail "the licence can be edited" ;; esac
press Escape
sleep 0.5
has_window dialog "$About" || fail "Esc closed About"
[ "$(control_field "$Main" "push button" 8)" = "" ] ||
  fail "the main window can be used under About"
note "Enter presses the focused OK"
press Return
wait_gone dialog "$About"

# end_by WAY: ciphers a file, so that the key state moves on, then ends
# the program that way; the registry then holds the new state.
end_by() {
  click "$Main" "push button" "Cipher !"
  answer_box "The file has been successfully ciphered !" Information OK
  local before
  before=$(grep -i '"Rand Seed' "$XDG_CONFIG_HOME/kestrine/registry.reg")
  case $1 in
    quit) click "$Main" "push button" "Quit" ;;
    close-box) click_close_box "$Main" ;;
    alt-f4) press alt+F4 ;;
  esac
  expect_program_ended "after $1"
  local after
  after=$(grep -i '"Rand Seed' "$XDG_CONFIG_HOME/kestrine/registry.reg")
  [ "$after" != "$before" ] || fail "$1 did not save the key state"
}

note "Quit saves the key state"
end_by quit
for way in close-box alt-f4; do
  note "$way saves the key state"
  start_program
  wait_window frame "$Main"
  click "$Main" text "*"
  type_text "$FILES/a.txt"
  end_by "$way"
done
