# The command line as a Linux user meets it: --help and --version alone
# answer on the terminal and open no window, a file of either name is still
# reachable as ./--help, and a name too long for the field is said to be so
# as the program starts, instead of an empty field without a word.

# answers WORD TEXT: the program given only WORD prints TEXT, ends at once
# with 0, and opens no window, even with no display.
answers() {
  local shown
  shown=$(cd "$Files" && DISPLAY= WAYLAND_DISPLAY= timeout 10 "$PROGRAM" "$1") ||
    fail "kestrine $1 ended with $?"
  [ "$shown" = "${2%$'\n'}" ] || fail "kestrine $1 printed \"$shown\""
  [ ! -e "$XDG_CONFIG_HOME/kestrine" ] || fail "kestrine $1 started the program"
}

note "--version and --help answer alone"
answers --version "$TextVersion"
answers --help "$TextUsage"
if (cd "$Files" && DISPLAY= WAYLAND_DISPLAY= timeout 10 "$PROGRAM" --help >/dev/full); then
  fail "kestrine --help ended with 0 although its text could not be written"
fi

note "a file named --help is opened as ./--help"
printf 'a file with an odd name' >"$Files/--help"
start_first_time ./--help
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "./--help" ] ||
  fail "the field holds \"$(control_text "$Main" "$IDC_MAIN_FILENAME")\""
press_control "$Main" "$IDC_MAIN_CIPHER"
acknowledge "$TextCiphered" information
[ -f "$Files/--help.xor" ] || fail "./--help was not ciphered"
quit_program

note "beside another argument, --help is a file name like any other"
start_program --help other.txt
wait_main
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "other.txt" ] ||
  fail "the field holds \"$(control_text "$Main" "$IDC_MAIN_FILENAME")\""
quit_program

# A path of LENGTH characters in the files' folder.
path_of_length() {
  local name_length=$(($1 - ${#Files} - 1))
  printf '%s/%s' "$Files" "$(head -c "$name_length" /dev/zero | tr '\0' n)"
}

note "a path of 259 characters fits the field"
fits=$(path_of_length 259)
start_program "$fits"
wait_main
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$fits" ] ||
  fail "the field does not hold the 259-character path"
quit_program

note "a path of 260 characters is said to be too long, and the field is empty"
start_program "$(path_of_length 260)"
# Clicked, not Enter: this box opens before any window of the program,
# and a loaded window manager may give it the keyboard late.
answer_box "$TextNameTooLong" warning "$IDOK"
wait_main
[ -z "$(control_text "$Main" "$IDC_MAIN_FILENAME")" ] ||
  fail "the field holds \"$(control_text "$Main" "$IDC_MAIN_FILENAME")\""
quit_program
