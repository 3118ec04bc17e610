# A file of eight GiB, given on the command line and ciphered with
# "Cipher !": while it runs the main window keeps answering and its caption
# shows how far it is; a click on "Cipher !" and keys pressed meanwhile
# start nothing, so there is exactly one outcome and the output is made
# once; the plain caption comes back at the end.

# Long enough to click and type while it runs and to show a percentage
# after its first second, with the body in workers (their speed under
# Wine is in docs/internals.md, Measured); its output is removed as soon as it is checked, and the scenario takes
# its turn with the others that write gigabytes.
readonly LargeSize=$((8 * 1024 * 1024 * 1024))

plainWin="$Files\\large.bin"
plain=$(host_path "$plainWin")
docs=$(host_path "$Files")
# The large files go even when the test's folder is kept for a look.
remove_at_end "$docs"
# Sparse: the input costs no disk.
truncate -s "$LargeSize" "$plain"

start_first_time "$plainWin"
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$plainWin" ] ||
    fail "the field shows '$(control_text "$Main" "$IDC_MAIN_FILENAME")', not '$plainWin'"

# The percentage as the caption of the main window shows it, or nothing.
readonly ProgressPattern="^caption=$AppCaption - ([0-9]{1,3}) %\$"
captions=$TestDir/captions
: >"$captions"
percent_lines() { tr -d '\r' <"$captions" | grep -E "$ProgressPattern" || true; }

# One Wine process reads the caption every few milliseconds from now on,
# until it is plain again.
wine "$Inspector" captions "$Main" 120 >"$captions" 2>/dev/null </dev/null &
watcher=$!
wait_for_line() # LINE-PATTERN WHAT
{
    local deadline=$((SECONDS + WindowWaitSeconds))
    until tr -d '\r' <"$captions" | grep -E "$1" >/dev/null; do
        tr -d '\r' <"$captions" | grep -x 'no-answer' >/dev/null &&
            fail "the main window stopped answering while it worked"
        [ "$SECONDS" -lt "$deadline" ] || fail "waited ${WindowWaitSeconds}s for $2"
        sleep 0.05
    done
}
wait_for_line '^caption=' "the caption watcher to start"

note "cipher, then clicks on \"Cipher !\" and \"Options\", and keys, meanwhile"
press_control "$Main" "$IDC_MAIN_CIPHER"
# The work has started by now; the caption shows nothing for its first
# second, which is when the click and the keys come.
sleep 0.3
press_control "$Main" "$IDC_MAIN_CIPHER"
press space Return
press_control "$Main" "$IDC_MAIN_OPTIONS"
press alt+F4
tr -d '\r' <"$captions" | grep '^back$' >/dev/null &&
    fail "the work was over before the click and the keys; it needs a larger file"
seenBefore=$(percent_lines | wc -l)

note "the percentage in the caption while it runs"
# A percentage shown after them shows that the work went on, and so took
# the click and the keys in while it ran.
deadline=$((SECONDS + WindowWaitSeconds))
until [ "$(percent_lines | wc -l)" -gt "$seenBefore" ]; do
    tr -d '\r' <"$captions" | grep -x 'no-answer' >/dev/null &&
        fail "the main window stopped answering while it worked"
    tr -d '\r' <"$captions" | grep '^back$' >/dev/null &&
        fail "the work ended before it had taken the click and the keys in"
    [ "$SECONDS" -lt "$deadline" ] || fail "no percentage in the caption after ${WindowWaitSeconds}s: $(tail -n 1 "$captions")"
    sleep 0.05
done

# The box can be found before its icon is drawn while the system is still
# busy with the large output; on a busy machine the rest of the work may
# also take longer than a window takes to open.
box_drawn()
{
    message_box && lines_where control "top=$Found" | grep $'\ticon=' |
        grep -qv $'\ticon=unknown'
}
deadline=$((SECONDS + 100))
until refresh && box_drawn; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waited 100s for the outcome"
    sleep 0.5
done
acknowledge "$TextCiphered" information
output=$plain.xor
made=$(stat -c '%i %Y %s' "$output") || fail "no output after the outcome"

note "nothing more once it is over"
wait "$watcher" || true
sleep 2
refresh
if message_box; then
    fail "a second outcome: '$(control_text "$Found" "$BoxTextControl")'"
fi
window_captioned "$Caption_IDD_OPTIONS" && fail "the Options window opened"
main_window || fail "the caption did not come back plain"
[ "$Found" = "$Main" ] || fail "the plain caption is on another window"
[ "$(stat -c '%i %Y %s' "$output")" = "$made" ] || fail "the output was made again"
expect_equal "the files in $Files" "large.bin/large.bin.xor/" "$(listing_of "$docs")"
[ "$(file_size "$output")" = $((LargeSize + 8)) ] ||
    fail "the ciphered file is $(file_size "$output") bytes, not $((LargeSize + 8))"
[ "$(head_hex "$output")" = 584f5200 ] || fail "the ciphered file starts with $(head_hex "$output")"
rm -f "$plain" "$output"

note "what the caption showed"
shown=$(tr -d '\r' <"$captions")
grep -x 'no-answer' >/dev/null <<<"$shown" && fail "the main window stopped answering during the work"
grep -x 'back' >/dev/null <<<"$shown" || fail "the caption watcher ended with: $(tail -n 1 <<<"$shown")"
percents=$(grep -E "$ProgressPattern" <<<"$shown" | sed -E "s#$ProgressPattern#\\1#")
others=$(grep -vE "$ProgressPattern" <<<"$shown" | grep -vx "caption=$AppCaption" | grep -vx back || true)
[ -z "$others" ] || fail "the caption also showed: $others"
previous=-1
for percent in $percents; do
    [ "$percent" -gt "$previous" ] && [ "$percent" -le 100 ] ||
        fail "the percentages went $(tr '\n' ' ' <<<"$percents")"
    previous=$percent
done
note "percentages: $(tr '\n' ' ' <<<"$percents")"

quit_program
