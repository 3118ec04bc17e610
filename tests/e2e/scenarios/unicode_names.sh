# File names in any script: Greek and Japanese ("Ωmega 日本.txt") and an
# accent ("café.txt"). The Linux program has them as UTF-8 bytes; the
# Windows program as the UTF-8 code page its manifest asks for, which every
# "A" call then speaks. Each name comes into the field exactly, on the
# command line, dropped on the window and chosen with Open, and ciphers and
# deciphers under its own name.

greek=$(in_files 'Ωmega 日本.txt')
accent=$(in_files 'café.txt')
make_file "$(host_path "$greek")" 4001
make_file "$(host_path "$accent")" 301
cp "$(host_path "$greek")" "$TestDir/greek"

note "on the command line"
start_first_time "$greek"
expect_field "$greek"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
expect_ciphered_from "$(host_path "$greek.xor")" "$(host_path "$greek")"
rm "$(host_path "$greek")"
# The ending typed after the name the field holds: a letter of another
# script, typed through a key xdotool maps for the moment, can be lost on
# a busy X server.
press_control "$Main" "$IDC_MAIN_FILENAME"
press End
type_text ".xor"
expect_field "$greek.xor"
press_control "$Main" "$IDC_MAIN_DECIPHER"
acknowledge "$TextDeciphered" information
cmp -s "$(host_path "$greek")" "$TestDir/greek" ||
    fail "expected '$greek' back with its bytes, saw: $(ls "$FilesHost")"

note "dropped on the window"
read -r x y <<<"$(control_centre "$Main" "$IDC_MAIN_FILENAME")"
drop_at "$x" "$y" finished "$(file_uri "$(host_path "$accent")")"
expect_field "$accent"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
expect_ciphered_from "$(host_path "$accent.xor")" "$(host_path "$accent")"

note "chosen with Open"
# A letter lost while it is typed names another file, which the chooser
# refuses (Wine's says so in a box of its own) or gives: the name is chosen
# again.
for attempt in 1 2 3; do
    open_window "$Main" "$IDC_MAIN_OPEN" "$InFileTitle"
    chooser=$Found
    type_text "$greek"
    press Return
    sleep 2
    for _ in 1 2 3; do
        window_open "$chooser" || break
        press Escape
        sleep 1
    done
    wait_window_gone "$chooser"
    [ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$greek" ] && break
    note "the chooser did not take the name as typed ($attempt)"
done
expect_field "$greek"
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
quit_program
