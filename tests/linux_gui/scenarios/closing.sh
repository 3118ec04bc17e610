# About and its licence, the keys that do nothing, the tab order with its
# focus ring, and the three ways of ending the program, each saving the
# key state.

printf 'some bytes to cipher' >"$Files/a.txt"

start_first_time
note "the focus starts on Open, and Tab follows the template's order"
[ "$(focused_control "$Main")" = "$IDC_MAIN_OPEN" ] ||
  fail "the focus is on control \"$(focused_control "$Main")\""
press Tab
[ "$(focused_control "$Main")" = "$IDC_MAIN_CIPHER" ] ||
  fail "Tab went to control \"$(focused_control "$Main")\""
press shift+Tab shift+Tab
[ "$(focused_control "$Main")" = "$IDC_MAIN_QUIT" ] ||
  fail "Shift+Tab went to control \"$(focused_control "$Main")\", not round to Quit"

note "Enter and Esc in the field do nothing"
type_into "$Main" "$IDC_MAIN_FILENAME" "$Files/a.txt"
expect_enter_and_esc_do_nothing_in_field
[ "$("${READER[@]}" windows)" = "frame|$AppCaption" ] ||
  fail "Enter or Esc opened or closed a window"

note "About shows the licence, read-only, and Esc does nothing there"
open_about
[ "$(focused_control "$About")" = "$IDC_ABOUT_OK" ] || fail "the focus is not on OK"
expect_about_texts
case "$(control_states "$About" "$IDC_ABOUT_LICENCE")" in
  *editable*) fail "the licence can be edited" ;;
esac
press Escape
expect_nothing_happened "$About" "Esc"
case "$(control_states "$Main" "$IDC_MAIN_OPEN")" in
  *sensitive*) fail "the main window can be used under About" ;;
esac
note "Enter presses the focused OK"
press Return
wait_window_gone "$About"

# end_by WAY: ciphers a file, so that the key state moves on, then ends
# the program that way; the registry then holds the new state.
end_by() {
  press_control "$Main" "$IDC_MAIN_CIPHER"
  answer_box "$TextCiphered" information "$IDOK"
  local before
  before=$(grep -i '"Rand Seed' "$XDG_CONFIG_HOME/kestrine/registry.reg")
  case $1 in
    quit) press_control "$Main" "$IDC_MAIN_QUIT" ;;
    close-box) click_close_box "$Main" ;;
    alt-f4) press alt+F4 ;;
  esac
  wait_program_ended "after $1"
  local after
  after=$(grep -i '"Rand Seed' "$XDG_CONFIG_HOME/kestrine/registry.reg")
  [ "$after" != "$before" ] || fail "$1 did not save the key state"
}

note "Quit saves the key state"
end_by quit
for way in close-box alt-f4; do
  note "$way saves the key state"
  start_program
  wait_main
  type_into "$Main" "$IDC_MAIN_FILENAME" "$Files/a.txt"
  end_by "$way"
done
