# A path on the command line fits the field up to 259 characters; from 260
# on, the program says the name is too long as it starts, and its field is
# empty, rather than empty without a word.

# A path of LENGTH characters in the documents' folder.
path_of_length() {
    local name_length=$(($1 - ${#Files} - 1))
    printf '%s\\%s' "$Files" "$(head -c "$name_length" /dev/zero | tr '\0' n)"
}

start_first_time
quit_program

note "259 characters fit"
fits=$(path_of_length 259)
start_again "$fits"
shown=$(control_text "$Main" "$IDC_MAIN_FILENAME")
[ "$shown" = "$fits" ] || fail "the field shows '$shown', not the 259-character path"
quit_program

note "260 characters are said to be too long"
start_program "$(path_of_length 260)"
acknowledge "$TextNameTooLong" warning
wait_main
shown=$(control_text "$Main" "$IDC_MAIN_FILENAME")
[ -z "$shown" ] || fail "the field shows '$shown'"
quit_program
