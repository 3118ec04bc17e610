# Files dropped on the main window by a drag source of X (xdnd-drop, as a
# file manager drops them: text/uri-list, and the same URIs as text), which
# Wine's X11 driver turns into WM_DROPFILES: on the field, on a button and
# on a blank part; the first of several files, a name with blanks, "#", "%"
# and accented letters. Each
# comes into the field as its plain path, never as the URI, the window comes
# to the front, and the button it fell on is not pressed; the dropped name
# then ciphers. A name too long for a name buffer is refused, never cut; a
# URI that is no local file changes nothing; under a box, and on a window
# that takes no files, a drop is not taken, and the box stays in front.

mkdir -p "$(host_path "$(in_files reports)")"
odd=$(in_files "reports/été rapport #1 50%.txt")
first=$(in_files first.txt)
second=$(in_files second.txt)
make_file "$(host_path "$odd")"
make_file "$(host_path "$first")"
make_file "$(host_path "$second")"

# drop_files X Y FILE...: drops the files, named as the program names
# them, there; the drag must be taken.
drop_files()
{
    local x=$1 y=$2 uris=() file
    shift 2
    for file in "$@"; do uris+=("$(file_uri "$(host_path "$file")")"); done
    drop_at "$x" "$y" finished "${uris[@]}"
}

# expect_main_in_front: within 5 s, as the window manager takes its time.
expect_main_in_front()
{
    local deadline=$((SECONDS + 5))
    until in_front "$Main"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "the main window was to come in front of the others; it did not"
        sleep 0.1
    done
}

start_first_time

note "another program's window in front, then a drop on the field"
open_other_window
! in_front "$Main" || fail "the other program's window was to be in front; the main window is"
read -r fieldX fieldY < <(control_centre "$Main" "$IDC_MAIN_FILENAME")
drop_files "$fieldX" "$fieldY" "$odd"
expect_field "$odd"
expect_main_in_front
expect_nothing_happened "$Main" "the drop on the field"
close_other_window

note "two files dropped on \"Cipher !\": the first is taken, nothing is pressed"
read -r x y < <(control_centre "$Main" "$IDC_MAIN_CIPHER")
drop_files "$x" "$y" "$first" "$second"
expect_field "$first"
expect_nothing_happened "$Main" "the drop on the button"
[ ! -e "$(host_path "$first").xor" ] || fail "the drop on the button ciphered the file"

note "a drop on a blank part of the window, left of the groups"
read -r left top _ bottom < <(window_place "$Main")
read -r groupLeft _ < <(control_place "$Main" "$IDC_MAIN_INFILE_GROUP")
drop_files "$(((left + groupLeft) / 2))" "$(((top + bottom) / 2))" "$odd"
expect_field "$odd"

note "a URI that is no local file changes nothing"
drop_at "$fieldX" "$fieldY" "$NoFileDrop" "https://example.org/report.txt"
drop_at "$fieldX" "$fieldY" "$NoFileDrop" "file://elsewhere.example/report.txt"
expect_nothing_happened "$Main" "a drop of a URI that is no local file"
expect_field "$odd"

note "a name too long for a name buffer is refused whole"
long=$(in_files "$(printf 'n%.0s' $(seq 250)).txt")
make_file "$(host_path "$long")" 10
drop_files "$fieldX" "$fieldY" "$long"
acknowledge "$TextNameTooLong" warning
expect_field "$odd"

note "the dropped name ciphers; under its outcome the window takes no drop"
press_control "$Main" "$IDC_MAIN_CIPHER"
expect_box "$TextCiphered" information
read -r x y < <(control_centre "$Main" "$IDC_MAIN_QUIT")
drop_at "$x" "$y" "$NoFileDrop" "$(file_uri "$(host_path "$second")")"
sleep 0.5
expect_field "$odd"
in_front "$Box" || fail "the outcome was to stay in front after a drop under it; it did not"
answer_box_key Return
expect_ciphered_from "$(host_path "$odd").xor" "$(host_path "$odd")"

note "the About window, over the main one, takes no drop"
open_about
drop_at "$fieldX" "$fieldY" "$NoFileDrop" "$(file_uri "$(host_path "$second")")"
close_about
expect_field "$odd"

quit_program
