#!/usr/bin/env bash
# File names in any script: Greek and Japanese ("Ωmega 日本.txt") and an
# accent ("café.txt"), which the program's UTF-8 code page (its manifest)
# carries whole through every "A" call. Each comes into the field exactly,
# on the command line, dropped on the window and chosen with Open, and
# ciphers and deciphers under its own name; the Linux program's scenario
# of the same name checks the same names the same ways.
. "$(dirname "$0")/../lib.sh"
wine_test_begin

greek='Ωmega 日本.txt'
accent='café.txt'
docs=$(unix_path "$DocsWin")
make_file "$docs/$greek" 4001
make_file "$docs/$accent" 301
cp "$docs/$greek" "$TestRoot/greek"

field_is()
{
    local deadline=$((SECONDS + WindowWaitSeconds))
    while :; do
        refresh
        [ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$1" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "the field shows '$(control_text "$Main" "$IDC_MAIN_FILENAME")', not '$1'"
        sleep 0.2
    done
}

# chooser_holds WINDOW NAME: types NAME into the chooser's name field until
# the field holds it: a busy X server may drop a letter that xdotool types
# through a key it maps for the moment.
chooser_holds()
{
    local try line
    for try in 1 2 3; do
        press ctrl+a BackSpace
        xdotool type --delay 60 -- "$2"
        sleep 0.3
        refresh
        while IFS= read -r line; do
            [ "$(printf '%b' "$(field_of "$line" text)")" = "$2" ] && return 0
        done < <(lines_where control "top=$1")
        note "the chooser lost a letter of '$2'; typed again ($try)"
    done
    fail "the chooser's field does not take '$2'"
}

note "on the command line"
start_first_time "\"$ProgramWin\" \"$DocsWin\\$greek\""
field_is "$DocsWin\\$greek"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ "$(head_hex "$docs/$greek.xor")" = 584f5200 ] || fail "no '$greek.xor': $(ls "$docs")"
rm "$docs/$greek"
press_control "$Main" "$IDC_MAIN_FILENAME"
press End
xdotool type --delay 60 -- ".xor"
field_is "$DocsWin\\$greek.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
acknowledge "$TextDeciphered" information
cmp -s "$docs/$greek" "$TestRoot/greek" || fail "'$greek' did not come back: $(ls "$docs")"

note "dropped on the window"
read -r x y <<<"$(centre_of "$Main" "$IDC_MAIN_FILENAME")"
drop_at "$x" "$y" finished "$(file_uri "$docs/$accent")"
field_is "$DocsWin\\$accent"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ "$(file_size "$docs/$accent.xor")" = 309 ] || fail "no '$accent.xor': $(ls "$docs")"

note "chosen with Open"
open_window "$Main" "$IDC_MAIN_OPEN" "$InFileTitle"
OpenDialog=$Found
chooser_holds "$OpenDialog" "$DocsWin\\$greek"
press Return
wait_window_gone "$OpenDialog"
field_is "$DocsWin\\$greek"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
quit_program
