#!/usr/bin/env bash
# Stopping long work: a sparse file of many GiB is ciphered, and a second
# into the work Esc asks in a question box whether to stop. Yes stops it:
# the previous output stays byte for byte, no part is left, the caption
# comes back plain and a message says that nothing was written. No goes on
# to a whole output. The close box asks the same and does not end the
# program; a file dropped meanwhile is ignored; and the generator is put
# back after each stop, so that the key state saved then is the one of the
# start.
. "$(dirname "$0")/../lib.sh"

# Stopped early, the huge file costs a little of what it would write;
# the large one is ciphered whole.
readonly HugeSize=$((12 * 1024 * 1024 * 1024))
readonly LargeSize=$((3072 * 1024 * 1024))

docs=
wine_test_extra_cleanup() { [ -n "$docs" ] && rm -rf "$docs"; }

wine_test_begin

plainWin="$DocsWin\\huge.bin"
plain=$(unix_path "$plainWin")
docs=$(unix_path "$DocsWin")
output=$plain.xor
truncate -s "$HugeSize" "$plain"
printf 'an output of an earlier day' >"$output"
cp "$output" "$TestRoot/previous"
make_file "$docs/other.txt"

start_first_time "\"$ProgramWin\" \"$plainWin\""
seeds_before=$(reg_value "$KeyStore" "Rand Seed 1")/$(reg_value "$KeyStore" "Rand Seed 2")

# The question, with the question icon; leaves its handle in Message.
expect_question() { expect_box "$TextAskStopWork" question; }

# The whole percent the caption shows, or nothing.
percent_shown()
{
    refresh
    field_of "$(lines_where window "hwnd=$Main")" caption |
        sed -nE "s#^$AppCaption - ([0-9]+) %\$#\\1#p"
}

expect_stopped()
{
    expect_box "$TextWorkStopped" information
    refresh
    [ "$(field_of "$(lines_where window "hwnd=$Main")" caption)" = "$AppCaption" ] ||
        fail "the caption did not come back plain under the outcome"
    answer_box_key Return
    cmp -s "$output" "$TestRoot/previous" || fail "the previous output changed"
    [ -e "$output.part" ] && fail "the part was left behind"
    [ -e "$output.old" ] && fail "the previous output was left aside"
    return 0
}

note "Esc a second into the work, a drop meanwhile, then Yes"
press_control "$Main" "$IDC_MAIN_CIPHER"
sleep 1
read -r x y <<<"$(centre_of "$Main" "$IDC_MAIN_FILENAME")"
# Wine takes the drop; the program is the one that ignores it.
drop_at "$x" "$y" finished "$(file_uri "$docs/other.txt")"
press Escape
expect_question
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$plainWin" ] || fail "the drop during the work was taken"
press_box_button "$IDYES"
expect_stopped

note "the close box asks the same, Yes stops, and the program goes on"
press_control "$Main" "$IDC_MAIN_CIPHER"
sleep 1
click_close_box "$Main"
expect_question
press_box_button "$IDYES"
expect_stopped
program_gone && fail "the close box ended the program"
main_window || fail "the main window is gone"

note "the generator was put back after each stop"
quit_program
seeds_after=$(reg_value "$KeyStore" "Rand Seed 1")/$(reg_value "$KeyStore" "Rand Seed 2")
[ "$seeds_after" = "$seeds_before" ] ||
    fail "the key state moved from $seeds_before to $seeds_after"
rm -f "$plain" "$output"
plainWin="$DocsWin\\large.bin"
plain=$(unix_path "$plainWin")
output=$plain.xor
truncate -s "$LargeSize" "$plain"
start_again "\"$ProgramWin\" \"$plainWin\""

note "Esc once the work shows how far it is, then No: the work goes on where it was, to a whole output"
press_control "$Main" "$IDC_MAIN_CIPHER"
# The first percentage comes a second after the work began, which on a
# loaded machine is well after a second from the click.
for _ in $(seq 200); do
    [ -n "$(percent_shown)" ] && break
    sleep 0.1
done
press Escape
expect_question
asked_at=$(percent_shown)
[ -n "$asked_at" ] || fail "no percentage in the caption: '$(field_of "$(lines_where window "hwnd=$Main")" caption)'"
sleep 1
[ "$(percent_shown)" = "$asked_at" ] || fail "the work went on while the question was open"
press_box_button "$IDNO"
deadline=$((SECONDS + 100))
until refresh && message_box; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waited 100s for the outcome"
    sleep 0.5
done
acknowledge "$TextCiphered" information
[ "$(file_size "$output")" = $((LargeSize + 8)) ] ||
    fail "the ciphered file is $(file_size "$output") bytes, not $((LargeSize + 8))"
[ "$(head_hex "$output")" = 584f5200 ] || fail "the ciphered file starts with $(head_hex "$output")"
rm -f "$plain" "$output"
quit_program
