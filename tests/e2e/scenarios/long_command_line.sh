# A path on the command line fits the field up to 259 characters; from 260
# on, the program says the name is too long as it starts, and its field is
# empty, rather than empty without a word.

# A path of LENGTH characters in the files folder.
path_of_length()
{
    local name_length=$(($1 - ${#Files} - ${#Sep}))
    printf '%s%s%s' "$Files" "$Sep" "$(head -c "$name_length" /dev/zero | tr '\0' n)"
}

start_first_time
quit_program

note "259 characters fit"
fits=$(path_of_length 259)
start_again "$fits"
expect_equal "the field, given 259 characters" "$fits" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"
quit_program

note "260 characters are said to be too long, and the field is empty"
start_program "$(path_of_length 260)"
# Clicked, not Enter: this box opens before any window of the program,
# and a loaded window manager may give it the keyboard late.
answer_box "$TextNameTooLong" warning "$IDOK"
wait_main
expect_equal "the field, given 260 characters" "" "$(control_text "$Main" "$IDC_MAIN_FILENAME")"
quit_program
