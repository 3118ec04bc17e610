# The program ended by force (TerminateProcess, as Task Manager ends it)
# at random moments while it ciphers a large file over a previous output:
# Windows deletes the part, marked for deletion since its creation, with
# the killed process's handles. Each time the previous output is there
# byte for byte and no part is left, and the next start ciphers a file
# whole. Over a previous output, nothing but the input and its new output
# is in the folder while the outcome shows: the previous output has no
# second name.

# Large enough that no run can end before its kill, even on a fast
# machine; the input is sparse, and each killed run writes a little of it.
readonly LargeSize=$((12 * 1024 * 1024 * 1024))
readonly WholeSize=$((64 * 1024 * 1024 + 3))

plainWin="$Files\\large.bin"
plain=$(host_path "$plainWin")
docs=$(host_path "$Files")
# The large files go even when the test's folder is kept for a look.
remove_at_end "$docs"
output=$plain.xor
truncate -s "$LargeSize" "$plain"
printf 'an output of an earlier day' >"$output"
cp "$output" "$TestDir/previous"

# What the folder holds beside the input and its output.
others() { ls -A "$docs" | grep -vxF -e large.bin -e large.bin.xor || true; }

# end_by_force: ends the program as Task Manager does.
end_by_force()
{
    wine taskkill /F /PID "$ProgramPid" >/dev/null 2>&1 </dev/null ||
        fail "taskkill could not end the program"
    wait_program_ended "after taskkill"
}

# expect_no_part_left WHOSE: nothing beside the input and its output once
# the system has deleted what was marked, as it closes the handles.
expect_no_part_left()
{
    local deadline=$((SECONDS + 10))
    while [ -n "$(others)" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
    [ -z "$(others)" ] || fail "no file beside the input and its output was expected; $1 left: $(others)"
}

start_first_time "$plainWin"
for round in 1 2 3 4; do
    # A moment from the first tenth of a second to 2.5 s into the work.
    moment=$(awk -v seed="$RANDOM" 'BEGIN { srand(seed); printf "%.2f", 0.1 + rand() * 2.4 }')
    note "round $round: ended by force $moment s into the work"
    press_control "$Main" "$IDC_MAIN_CIPHER"
    sleep "$moment"
    end_by_force
    expect_no_part_left "the killed run"
    cmp -s "$output" "$TestDir/previous" || fail "the previous output was expected as it was; it changed"
    start_again "$plainWin"
done

note "the next run ciphers a file whole; while its outcome shows, the folder holds the input and its new output only"
rm -f "$plain"
make_file "$plain" "$WholeSize"
press_control "$Main" "$IDC_MAIN_CIPHER"
wait_box 100
expect_box "$TextCiphered" information
expect_equal "the length of the ciphered file" "$((WholeSize + 8))" "$(file_size "$output")"
expect_equal "the files beside the input and its output while the box shows" "" "$(others)"
answer_box_key Return
expect_no_part_left "a whole run"

note "ended by force while its outcome shows, a run over a previous output leaves no part either"
cp "$output" "$TestDir/previous"
press_control "$Main" "$IDC_MAIN_CIPHER"
wait_box 100
expect_box "$TextCiphered" information
end_by_force
expect_no_part_left "the killed run"
expect_equal "the length of the ciphered file" "$((WholeSize + 8))" "$(file_size "$output")"
cmp -s "$output" "$TestDir/previous" && fail "the new output was expected; the previous one is there"
start_again "$plainWin"
quit_program
