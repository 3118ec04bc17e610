# Stopping long work: a sparse file of many GiB is ciphered, and once the
# caption shows how far it is, Esc asks in a question box whether to stop. No goes on
# where it was; Yes stops it: the previous output stays byte for byte, no
# part is left, the caption comes back plain and a message says that
# nothing was written. The window manager's close box asks the same and
# does not end the program; a file dropped meanwhile is not taken; and
# the key state saved at the end is the one of the start.

readonly LargeSize=$((12 * 1024 * 1024 * 1024))

large="$FILES/large.bin"
truncate -s "$LargeSize" "$large"
printf 'an output of an earlier day' >"$large.xor"
cp "$large.xor" "$WORK/previous"
printf 'other' >"$FILES/other.txt"

percent_shown() {
  window_caption "$Main" | sed -nE "s#^$AppCaption - ([0-9]+) %\$#\\1#p"
}

wait_percent_above() {
  for _ in $(seq 200); do
    local shown
    shown=$(percent_shown)
    [ -n "$shown" ] && [ "$shown" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "the caption did not pass $1 %: \"$(window_caption "$Main")\""
}

# The caption shows its first percentage only once the work has run for a
# second, counted from when the work began, after the output's part was
# made: on a loaded machine that is well after a second from the click.
# Esc before it would ask over a caption that never had a percentage.
wait_percent_shown() {
  for _ in $(seq 200); do
    [ -n "$(percent_shown)" ] && return 0
    sleep 0.1
  done
  fail "no percentage in the caption 20 s into the work: \"$(window_caption "$Main")\""
}

expect_stopped() {
  expect_box "$TextWorkStopped" information
  [ "$(window_caption "$Main")" = "$Caption_IDD_MAIN" ] ||
    fail "the caption is \"$(window_caption "$Main")\" under the outcome"
  press_box_button "$IDOK"
  cmp -s "$large.xor" "$WORK/previous" || fail "the previous output changed"
  [ ! -e "$large.xor.part" ] || fail "the part was left behind"
  [ ! -e "$large.xor.old" ] || fail "the previous output was left aside"
}

seeds() { grep -i '"Rand Seed' "$XDG_CONFIG_HOME/kestrine/registry.reg"; }

start_first_time "$large"
seeds_before=$(seeds)
read -r fieldX fieldY < <("${READER[@]}" centre "$Main" "$IDC_MAIN_FILENAME")

note "Esc once the work shows how far it is, then No: the work waits, then goes on"
press_control "$Main" "$IDC_MAIN_CIPHER"
wait_percent_shown
press Escape
expect_box "$TextAskStopWork" question
asked_at=$(percent_shown)
[ -n "$asked_at" ] || fail "no percentage in the caption: \"$(window_caption "$Main")\""
sleep 1
[ "$(percent_shown)" = "$asked_at" ] || fail "the work went on while the question was open"
press_box_button "$IDNO"
wait_percent_above "$asked_at"

note "a drop during the work is not taken; Esc again, then Yes"
drop_at "$fieldX" "$fieldY" refused "$(file_uri "$FILES/other.txt")"
press Escape
answer_box "$TextAskStopWork" question "$IDYES"
expect_stopped
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$large" ] || fail "the field changed"

note "the close box asks the same; Yes stops, and the program goes on"
press_control "$Main" "$IDC_MAIN_CIPHER"
sleep 1
click_close_box "$Main"
answer_box "$TextAskStopWork" question "$IDYES"
expect_stopped
kill -0 "$PROGRAM_PID" || fail "the close box ended the program"

note "the key state saved at the end is the one of the start"
quit_program
[ "$(seeds)" = "$seeds_before" ] || fail "the key state moved on, with no file ciphered"
rm -f "$large"
