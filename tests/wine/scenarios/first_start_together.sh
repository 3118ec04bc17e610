# Two instances started together on a fresh installation: the second starts
# while the first one's first-start message still waits for the user. The
# store ends with one owner key, and the file each of them ciphered
# deciphers with it.

# other_message_box BOX: a message box of the program other than BOX.
other_message_box()
{
    local line hwnd
    Found=
    while IFS= read -r line; do
        hwnd=$(field_of "$line" hwnd)
        [ "$hwnd" = "$1" ] && continue
        if [ -n "$(lines_where control "top=$hwnd" "id=$BoxTextControl")" ]; then
            Found=$hwnd
            return 0
        fi
    done < <(lines_where window "caption=$AppCaption" class=#32770)
    return 1
}

for name in first second; do
    make_file "$(host_path "$Files\\$name.txt")" $((500 + ${#name} * 97))
    cp "$(host_path "$Files\\$name.txt")" "$TestDir/$name"
done

note "the first instance waits on its first-start message"
start_program
expect_box "$TextFirstStart" information
FirstBox=$Message
FirstPid=$ProgramPid

note "a second instance starts meanwhile, finds the key and ciphers"
start_program
wait_main
other_message_box "$FirstBox" &&
    fail "the second instance said '$(control_text "$Found" "$BoxTextControl")'"
type_into "$Main" "$IDC_MAIN_FILENAME" "$Files\\second.txt"
press_control "$Main" "$IDC_MAIN_CIPHER"
wait_for "the second instance's message" other_message_box "$FirstBox"
Message=$Found
[ "$(control_text "$Message" "$BoxTextControl")" = "$TextCiphered" ] ||
    fail "the second instance said '$(control_text "$Message" "$BoxTextControl")'"
answer_box_key Return
quit_program

note "the first instance goes on, ciphers and closes last"
ProgramPid=$FirstPid
Message=$FirstBox
press_box_button "$IDOK"
wait_main
cipher_file "$Files\\first.txt"
quit_program

note "the one key in the store deciphers both files"
owner=$(reg_value "$KeyStore" "Owner Key")
for name in first second; do
    rm "$(host_path "$Files\\$name.txt")"
    start_again "$Files\\$name.txt.xor"
    press_control "$Main" "$IDC_MAIN_DECIPHER"
    acknowledge "$TextDeciphered" information
    quit_program
    cmp "$(host_path "$Files\\$name.txt")" "$TestDir/$name" ||
        fail "the $name instance's file does not decipher with the key in the store"
done
expect_equal "the owner key" "$owner" "$(reg_value "$KeyStore" "Owner Key")"
