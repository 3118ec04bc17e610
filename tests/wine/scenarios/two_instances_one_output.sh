# Two instances cipher one file into one output at once, beside the user's
# own "NAME.xor.part", into a new output and over a previous one. Each
# writes a part of its own under a free name: whichever takes the output's
# name, the output is whole and deciphers to the file; an instance that
# finds the output held by the other says so and changes nothing; the
# user's file stays as it was and no part is left behind.

plainWin="$Files\\shared file.bin"
plain=$(host_path "$plainWin")
docs=$(dirname "$plain")
# Long enough that, with the body in workers, the second instance starts
# before the first ends.
make_file "$plain" $((1024 * 1048576 + 3))
cp "$plain" "$TestDir/original"

# drag_window HWND LEFT TOP: drags a window by its caption until its top
# left corner is there, so that the two instances' windows do not overlap.
drag_window()
{
    local rect left top x y
    rect=$(field_of "$(lines_where window "hwnd=$1" | head -n 1)" rect)
    IFS=, read -r left top _ _ <<<"$rect"
    x=$((left + 60)) y=$((top + 10))
    xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2 \
        mousemove $(((x + $2 + 60) / 2)) $(((y + $3 + 10) / 2)) sleep 0.2 \
        mousemove $(($2 + 60)) $(($3 + 10)) sleep 0.2 mouseup 1
    sleep 0.5
    refresh
    rect=$(field_of "$(lines_where window "hwnd=$1" | head -n 1)" rect)
    [ "${rect%,*,*}" = "$2,$3" ] || fail "the window $1 is at $rect, not at $2,$3"
}

start_first_time
quit_program

# boxes_left N: the two instances show N message boxes between them.
boxes_left()
{
    local count=0
    message_box "$first" && count=$((count + 1))
    message_box "$second" && count=$((count + 1))
    [ "$count" = "$1" ]
}

# Notes into $TestDir/overlap when two parts were there at once: the
# user's, and one for each instance.
watch_parts()
{
    while :; do
        [ -e "$plain.xor.2.part" ] && echo yes >"$TestDir/overlap"
        sleep 0.01
    done
}

# press_again_if_lost HWND: the other instance's box can open while this
# window still handles the click, and take the mouse from its button before
# the button is let go, so that the click is lost. A window that shows no
# outcome after 5 s, well past the time the work takes, never started: its
# Cipher ! is pressed again. A click that came during the work would be
# dropped with the work's other input, so it cannot start a second one.
press_again_if_lost()
{
    local x y
    for _ in $(seq 25); do
        refresh
        message_box "$1" && return 0
        sleep 0.2
    done
    note "window $1 shows no outcome: its click was lost, and is made again"
    read -r x y <<<"$(centre_of "$1" "$IDC_MAIN_CIPHER")"
    xdotool mousemove "$x" "$y" click 1
}

watcher=
wine_test_extra_cleanup() { [ -z "$watcher" ] || kill "$watcher" 2>/dev/null; }
overlapped=0
for round in 1 2 3 4; do
    rm -f "$plain.xor" "$TestDir/overlap"
    if [ $((round % 2)) = 1 ]; then
        note "round $round, a new output"
    else
        note "round $round, over a previous output"
        printf 'a previous output' >"$plain.xor"
    fi
    printf 'USER DATA PART' >"$plain.xor.part"

    start_program "$plainWin"
    firstPid=$ProgramPid
    wait_for "the first instance's window" main_window "$firstPid"
    first=$Found
    drag_window "$first" 0 0
    start_program "$plainWin"
    secondPid=$ProgramPid
    wait_for "the second instance's window" main_window "$secondPid"
    second=$Found
    drag_window "$second" 340 360

    # One right after the other, so that both start before either ends.
    watch_parts &
    watcher=$!
    read -r x1 y1 <<<"$(centre_of "$second" "$IDC_MAIN_CIPHER")"
    read -r x2 y2 <<<"$(centre_of "$first" "$IDC_MAIN_CIPHER")"
    xdotool mousemove "$x1" "$y1" sleep 0.1 click 1 mousemove "$x2" "$y2" click 1
    outcomes=
    for instance in "$first" "$second"; do
        press_again_if_lost "$instance"
        wait_for "the outcome of window $instance" message_box "$instance"
        said=$(control_text "$Found" "$BoxTextControl")
        # A failure is followed by the system's reason on a line of its own.
        said=${said%%[$'\r\n']*}
        [ "$said" = "$TextCiphered" ] || [ "$said" = "$TextNotMapped" ] ||
            fail "an instance said '$said'"
        outcomes+="$said;"
    done
    # The two boxes lie on one another: a click on OK answers whichever is
    # on top, and is made again when a busy desktop let it pass.
    for left in 1 0; do
        for attempt in 1 2 3 4 5; do
            message_box "$first" || message_box "$second"
            press_control "$Found" "$IDOK"
            sleep 1
            refresh
            boxes_left "$left" && break
        done
        boxes_left "$left" || fail "the message boxes do not close"
    done
    kill "$watcher"
    wait "$watcher" 2>/dev/null || true
    watcher=
    [ -e "$TestDir/overlap" ] && overlapped=$((overlapped + 1))
    note "outcomes: $outcomes parts at once: $([ -e "$TestDir/overlap" ] && echo yes || echo no)"
    [[ $outcomes == *"$TextCiphered"* ]] || fail "neither instance ciphered the file"
    for pid in "$firstPid" "$secondPid"; do
        ProgramPid=$pid
        main_window "$pid" && Main=$Found
        quit_program
    done

    [ "$(cat "$plain.xor.part")" = 'USER DATA PART' ] ||
        fail "the user's part file became '$(head -c 40 "$plain.xor.part")'"
    left=$(cd "$docs" && ls -A | tr '\n' '|')
    [ "$left" = 'shared file.bin|shared file.bin.xor|shared file.bin.xor.part|' ] ||
        fail "the folder holds $left"

    note "the output deciphers to the file"
    rm "$plain"
    start_again "$plainWin.xor"
    press_control "$Main" "$IDC_MAIN_DECIPHER"
    acknowledge "$TextDeciphered" information
    quit_program
    cmp -s "$plain" "$TestDir/original" || fail "the output does not decipher to the file"
done
[ "$overlapped" -gt 0 ] || fail "the two instances never wrote their parts at the same time"
