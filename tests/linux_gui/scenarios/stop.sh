# Stopping long work: a sparse file of many GiB is ciphered, and a second
# into the work Esc asks in a question box whether to stop. No goes on
# where it was; Yes stops it: the previous output stays byte for byte, no
# part is left, the caption comes back plain and a message says that
# nothing was written. The window manager's close box asks the same and
# does not end the program; a file dropped meanwhile is not taken; and
# the key state saved at the end is the one of the start.

readonly LargeSize=$((12 * 1024 * 1024 * 1024))
readonly AskStop="The file is not finished yet. Do you want to stop now ?"
readonly Stopped="You have stopped the work, nothing has been written !"

large="$FILES/large.bin"
truncate -s "$LargeSize" "$large"
printf 'an output of an earlier day' >"$large.xor"
cp "$large.xor" "$WORK/previous"
printf 'other' >"$FILES/other.txt"

# The main window's title, whatever percent it shows.
main_title() { "${READER[@]}" windows | awk -F'|' '$1 == "frame" { print $2; exit }'; }
percent_shown() { main_title | sed -nE 's#^.* - ([0-9]+) %$#\1#p'; }

wait_percent_above() {
  for _ in $(seq 200); do
    local shown
    shown=$(percent_shown)
    [ -n "$shown" ] && [ "$shown" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "the caption did not pass $1 %: \"$(main_title)\""
}

expect_stopped() {
  expect_box "$Stopped" Information
  [ "$(main_title)" = "$Main" ] || fail "the caption is \"$(main_title)\" under the outcome"
  click "$Main" "push button" "OK"
  wait_box_gone "$Stopped"
  cmp -s "$large.xor" "$WORK/previous" || fail "the previous output changed"
  [ ! -e "$large.xor.part" ] || fail "the part was left behind"
  [ ! -e "$large.xor.old" ] || fail "the previous output was left aside"
}

start_fresh "$large"
seeds_before=$(grep -i '"Rand Seed' "$XDG_CONFIG_HOME/kestrine/registry.reg")
read -r fieldX fieldY < <("${READER[@]}" find "$Main" text "*")

note "Esc a second into the work, then No: the work waits, then goes on"
click "$Main" "push button" "Cipher !"
sleep 1
press Escape
expect_box "$AskStop" Question
asked_at=$(percent_shown)
[ -n "$asked_at" ] || fail "no percentage in the caption: \"$(main_title)\""
sleep 1
[ "$(percent_shown)" = "$asked_at" ] || fail "the work went on while the question was open"
click "$Main" "push button" "No"
wait_box_gone "$AskStop"
wait_percent_above "$asked_at"

note "a drop during the work is not taken; Esc again, then Yes"
got=$("$KESTRINE_XDND_DROP" "$fieldX" "$fieldY" "file://$FILES/other.txt") || true
[ "$got" = refused ] || fail "the drop during the work was '$got'"
press Escape
answer_box "$AskStop" Question Yes
expect_stopped
[ "$(control_field "$Main" text 3)" = "$large" ] || fail "the field changed"

note "the close box asks the same; Yes stops, and the program goes on"
# Where the window manager draws it, as click_close_box finds it, read
# while the title is still plain.
read -r wx wy wwidth _ < <("${READER[@]}" place "$Main")
click "$Main" "push button" "Cipher !"
sleep 1
xdotool mousemove $((wx + wwidth - 10)) $((wy + 9)) click 1
answer_box "$AskStop" Question Yes
expect_stopped
kill -0 "$PROGRAM_PID" || fail "the close box ended the program"

note "the key state saved at the end is the one of the start"
click "$Main" "push button" "Quit"
expect_program_ended "after Quit"
[ "$(grep -i '"Rand Seed' "$XDG_CONFIG_HOME/kestrine/registry.reg")" = "$seeds_before" ] ||
  fail "the key state moved on, with no file ciphered"
rm -f "$large"
