# The command line as a Linux user meets it: --help and --version alone
# answer on the terminal and open no window, a file of either name is still
# reachable as ./--help, and a name too long for the field is said to be so
# as the program starts, instead of an empty field without a word.

# answers WORD FIRST_LINE: the program given only WORD prints FIRST_LINE
# first, ends at once with 0, and opens no window, even with no display.
answers() {
  local shown
  shown=$(cd "$FILES" && DISPLAY= WAYLAND_DISPLAY= timeout 10 "$PROGRAM" "$1") ||
    fail "kestrine $1 ended with $?"
  [ "${shown%%$'\n'*}" = "$2" ] || fail "kestrine $1 printed \"$shown\""
  [ ! -e "$XDG_CONFIG_HOME/kestrine" ] || fail "kestrine $1 started the program"
}

note "--version and --help answer alone"
answers --version "Kestrine 1.0.1"
answers --help "Usage: kestrine [FILE]"
if (cd "$FILES" && DISPLAY= WAYLAND_DISPLAY= timeout 10 "$PROGRAM" --help >/dev/full); then
  fail "kestrine --help ended with 0 although its text could not be written"
fi

note "a file named --help is opened as ./--help"
printf 'a file with an odd name' >"$FILES/--help"
start_fresh ./--help
[ "$(control_field "$Main" text 3)" = "./--help" ] ||
  fail "the field holds \"$(control_field "$Main" text 3)\""
click "$Main" "push button" "Cipher !"
answer_box "The file has been successfully ciphered !" Information OK
[ -f "$FILES/--help.xor" ] || fail "./--help was not ciphered"
click "$Main" "push button" "Quit"
expect_program_ended "after Quit"

note "beside another argument, --help is a file name like any other"
start_program --help other.txt
wait_window frame "$Main"
[ "$(control_field "$Main" text 3)" = "other.txt" ] ||
  fail "the field holds \"$(control_field "$Main" text 3)\""
click "$Main" "push button" "Quit"
expect_program_ended "after Quit"

# A path of LENGTH characters in the files' folder.
path_of_length() {
  local name_length=$(($1 - ${#FILES} - 1))
  printf '%s/%s' "$FILES" "$(head -c "$name_length" /dev/zero | tr '\0' n)"
}

note "a path of 259 characters fits the field"
fits=$(path_of_length 259)
start_program "$fits"
wait_window frame "$Main"
[ "$(control_field "$Main" text 3)" = "$fits" ] ||
  fail "the field does not hold the 259-character path"
click "$Main" "push button" "Quit"
expect_program_ended "after Quit"

note "a path of 260 characters is said to be too long, and the field is empty"
start_program "$(path_of_length 260)"
answer_box "The file name is too long !" Warning OK
wait_window frame "$Main"
[ "$(control_field "$Main" text 3)" = "" ] ||
  fail "the field holds \"$(control_field "$Main" text 3)\""
click "$Main" "push button" "Quit"
expect_program_ended "after Quit"
