#!/usr/bin/env bash
# Files dropped on the main window from a drag source of X (xdnd-drop, as a
# file manager drops them), which Wine's X11 driver turns into WM_DROPFILES:
# on the field, on a button and on a blank part, the first of several
# files and a name with blanks, "#", "%" and accented letters; each comes
# into the field as its plain path, the window comes to the front, the
# button it fell on is not pressed, and the file then ciphers. A name too
# long for a name buffer is refused, never cut. Under a box the window
# takes no drop, and the box stays in front.
. "$(dirname "$0")/../lib.sh"

wine_test_begin

docs=$(unix_path "$DocsWin")
odd="été report #1 50%.txt"
make_file "$docs/$odd"
make_file "$docs/first.txt"
make_file "$docs/second.txt"

# drop_files X Y FILE...: drops the files there; the drag must be taken.
drop_files()
{
    local x=$1 y=$2 uris=() file
    shift 2
    for file in "$@"; do uris+=("$(file_uri "$file")"); done
    drop_at "$x" "$y" finished "${uris[@]}"
}

# The field, as the program holds it: in UTF-8.
field_shows()
{
    local want=$1 deadline=$((SECONDS + WindowWaitSeconds)) shown
    while :; do
        refresh
        shown=$(control_text "$Main" "$IDC_MAIN_FILENAME")
        [ "$shown" = "$want" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "the field shows '$shown', not '$want'"
        sleep 0.2
    done
}

# The window on top of all others is the main window.
main_on_top()
{
    refresh
    [ "$(field_of "$(lines_where window | head -n 1)" hwnd)" = "$Main" ] ||
        fail "the window on top is not the main window: $(lines_where window | head -n 1)"
}

start_first_time

note "another program's window in front, then a drop on the field"
wine clock >/dev/null 2>&1 </dev/null &
wait_for "the clock" window_captioned Clock
refresh
[ "$(field_of "$(lines_where window | head -n 1)" hwnd)" != "$Main" ] ||
    fail "the clock did not come in front"
read -r x y <<<"$(centre_of "$Main" "$IDC_MAIN_FILENAME")"
drop_files "$x" "$y" "$docs/$odd"
field_shows "$DocsWin\\$odd"
main_on_top
message_box && fail "a message came with the drop: $(control_text "$Found" "$BoxTextControl")"

note "two files dropped on \"Cipher !\": the first is taken, nothing is pressed"
read -r x y <<<"$(centre_of "$Main" "$IDC_MAIN_CIPHER")"
drop_files "$x" "$y" "$docs/first.txt" "$docs/second.txt"
field_shows "$DocsWin\\first.txt"
sleep 0.5
refresh
message_box && fail "the drop pressed the button: $(control_text "$Found" "$BoxTextControl")"
[ -e "$docs/first.txt.xor" ] && fail "the drop ciphered the file"

note "a drop on a blank part of the window, left of the groups"
IFS=, read -r left top right bottom <<<"$(field_of "$(lines_where window "hwnd=$Main")" rect)"
drop_files "$((left + 8))" "$(((top + bottom) / 2))" "$docs/$odd"
field_shows "$DocsWin\\$odd"

note "a name too long for a name buffer is refused whole"
long=$(printf 'n%.0s' $(seq 250)).txt
make_file "$docs/$long" 10
read -r x y <<<"$(centre_of "$Main" "$IDC_MAIN_FILENAME")"
drop_files "$x" "$y" "$docs/$long"
acknowledge "$TextNameTooLong" warning
field_shows "$DocsWin\\$odd"

note "the dropped name ciphers; under its outcome the window takes no drop"
press_control "$Main" "$IDC_MAIN_CIPHER"
expect_box "$TextCiphered" information
read -r x y <<<"$(centre_of "$Main" "$IDC_MAIN_QUIT")"
drop_files "$x" "$y" "$docs/second.txt"
sleep 0.5
field_shows "$DocsWin\\$odd"
refresh
[ "$(field_of "$(lines_where window | head -n 1)" hwnd)" = "$Message" ] ||
    fail "the outcome is no longer in front"
answer_box_key Return
[ "$(head_hex "$docs/$odd.xor")" = 584f5200 ] || fail "no ciphered file beside the dropped one"
[ "$(file_size "$docs/$odd.xor")" = $(($(file_size "$docs/$odd") + 8)) ] ||
    fail "the ciphered file has the wrong length"

quit_program
