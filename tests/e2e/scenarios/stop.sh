# Stopping long work: a sparse file of many GiB is ciphered, and a second
# into the work, once the caption shows how far it is, Esc asks in a
# question box whether to stop, and the work waits meanwhile. No goes on
# where it was; Yes stops it: the previous output stays byte for byte, no
# part is left, the caption comes back plain and a message says that
# nothing was written. The close box asks the same and does not end the
# program; a file dropped meanwhile is not taken; the generator is put back
# after each stop, so that the key state saved at the end is the one of
# the start. Then a smaller file, Esc and No: the work goes on to a whole
# output.

# Stopped early, the huge file costs a little of what it would write; the
# large one is ciphered whole.
readonly HugeSize=$((12 * 1024 * 1024 * 1024))
readonly LargeSize=$((6 * 1024 * 1024 * 1024))

huge=$(in_files huge.bin)
hugeHost=$(host_path "$huge")
large=$(in_files large.bin)
largeHost=$(host_path "$large")
remove_at_end "$hugeHost" "$hugeHost.xor" "$largeHost" "$largeHost.xor"
truncate -s "$HugeSize" "$hugeHost"
printf 'an output of an earlier day' >"$hugeHost.xor"
cp "$hugeHost.xor" "$TestDir/previous"
make_file "$(host_path "$(in_files other.txt)")"

seeds() { echo "$(key_store_value "Rand Seed 1")/$(key_store_value "Rand Seed 2")"; }

wait_percent_above()
{
    local shown deadline=$((SECONDS + 20))
    while :; do
        shown=$(percent_shown)
        [ -n "$shown" ] && [ "$shown" -gt "$1" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "the caption was to pass $1 % within 20 s; it shows '$(window_caption "$Main")'"
        sleep 0.1
    done
}

# expect_question_holds_the_work [shown]: the question, and the work waits
# while it is open, the caption showing how far it is when "shown" is
# given; sets AskedAt.
expect_question_holds_the_work()
{
    expect_box "$TextAskStopWork" question
    AskedAt=$(percent_shown)
    [ -n "$AskedAt" ] || [ "${1:-}" != shown ] ||
        fail "a percentage in the caption was expected; it shows '$(window_caption "$Main")'"
    sleep 1
    expect_equal "the percentage while the question is open" "$AskedAt" "$(percent_shown)"
}

# expect_stopped KEY-OR-BUTTON: the outcome, answered so.
expect_stopped()
{
    expect_box "$TextWorkStopped" information
    expect_equal "the caption under the outcome" "$Caption_IDD_MAIN" "$(window_caption "$Main")"
    answer_box "$TextWorkStopped" information "$1"
    cmp -s "$hugeHost.xor" "$TestDir/previous" || fail "the previous output changed"
    [ ! -e "$hugeHost.xor.part" ] || fail "the part was left behind"
    [ ! -e "$hugeHost.xor.old" ] || fail "the previous output was left aside"
}

start_first_time "$huge"
seedsBefore=$(seeds)
read -r fieldX fieldY < <(control_centre "$Main" "$IDC_MAIN_FILENAME")

note "Esc a second into the work, then No: the work waits, then goes on"
press_control "$Main" "$IDC_MAIN_CIPHER"
sleep 1
wait_percent_above -1
press Escape
expect_question_holds_the_work shown
press_box_button "$IDNO"
wait_percent_above "$AskedAt"

note "a drop during the work is not taken; Esc again, then Yes"
drop_at "$fieldX" "$fieldY" "$NoFileDrop" "$(file_uri "$(host_path "$(in_files other.txt)")")"
press Escape
expect_box "$TextAskStopWork" question
expect_equal "the field after a drop during the work" "$huge" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"
press_box_button "$IDYES"
expect_stopped Return
expect_equal "the field after the stop" "$huge" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"

note "the close box asks the same; Yes stops, and the program goes on"
press_control "$Main" "$IDC_MAIN_CIPHER"
sleep 1
click_close_box "$Main"
answer_box "$TextAskStopWork" question "$IDYES"
expect_stopped "$IDOK"
program_running || fail "the program was to go on after the close box; it ended"
window_open "$Main" || fail "the main window was to stay after the close box; it is gone"

note "the key state saved at the end is the one of the start"
quit_program
expect_equal "the key state, with no file ciphered" "$seedsBefore" "$(seeds)"
rm -f "$hugeHost" "$hugeHost.xor"

note "Esc, then No: the work goes on where it was, to a whole output"
truncate -s "$LargeSize" "$largeHost"
start_again "$large"
press_control "$Main" "$IDC_MAIN_CIPHER"
# Early, so that the workers of a fast machine are far from done.
sleep 0.5
press Escape
expect_question_holds_the_work
press_box_button "$IDNO"
wait_box 100
acknowledge "$TextCiphered" information
expect_equal "the length of the ciphered file" "$((LargeSize + 8))" "$(file_size "$largeHost.xor")"
expect_equal "the signature of the ciphered file" "$CipheredSignature" "$(head_hex "$largeHost.xor")"
rm -f "$largeHost" "$largeHost.xor"
quit_program
