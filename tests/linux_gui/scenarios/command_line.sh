# The command line as a Linux user meets it: --help and --version answer
# on the terminal and open no window, a file of either name is still
# reachable as ./--help or after --, and an unknown option opens no window
# even on a desktop. (A name too long for the field, on both
# programs: long_command_line in tests/e2e/scenarios.)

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

note "after --, --help is a file name like any other"
start_program -- --help
wait_main
[ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "--help" ] ||
  fail "the field holds \"$(control_text "$Main" "$IDC_MAIN_FILENAME")\""
quit_program

note "an unknown option is a mistake told on one line, and opens no window"
shown=$(cd "$Files" && timeout 10 "$PROGRAM" --ciper other.txt 2>&1) && fail "kestrine --ciper ended with 0"
[ "$shown" = "kestrine: unknown option --ciper ; see kestrine --help !" ] ||
  fail "kestrine --ciper told \"$shown\""
