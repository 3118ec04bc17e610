# The steps that the end-to-end scenarios of both programs share, in one
# dialect: a window is named by its caption, a control by its number from
# resources/resource_ids.h, a text by its name in app/texts.h. names.sh,
# which the build writes from those headers (see shell_names.cpp), gives
# them as shell variables:
#   IDC_MAIN_CIPHER=101     a control's number
#   TextCiphered=...        a text the program shows, exactly
#   AppCaption, InFileTitle, OutFileTitle, Caption_IDD_OPTIONS, ...
#   IDOK, IDYES, IDNO       a message box's buttons, by the answer they give
#
# Each driver's lib.sh sources this file and gives the calls of the
# contract between scenarios and drivers, which README.md here lists
# (start_program, press_control, control_text, expect_box, ...); the steps
# below are written over those calls alone.

# shellcheck source=/dev/null
source "${KESTRINE_NAMES:?the build writes names.sh; KESTRINE_NAMES names it}"

# The number of a control that the template gives none (-1), such as a
# static text.
readonly UnnumberedControl=-1

# expect_equal WHAT EXPECTED SEEN: fails saying both.
expect_equal()
{
    [ "$3" = "$2" ] || fail "$1: expected '$2', saw '$3'"
}

# ---- files on this machine ---------------------------------------------------

# make_file PATH [SIZE]: a file of random bytes whose length is not a
# multiple of 4 by default, so that the bytes left in the clear are covered
# too.
make_file()
{
    head -c "${2:-10003}" /dev/urandom >"$1"
}

file_size() { stat -c %s "$1"; }

# The first four bytes as hexadecimal: 584f5200 for a ciphered file.
head_hex() { od -An -tx1 -N4 "$1" | tr -d ' \n'; }
readonly CipheredSignature=584f5200

# The four bytes of a little-endian word as 0x..., as key_store_value gives
# a REG_DWORD.
le_word() { printf '0x%x' "$((0x$(od -An -tx4 -N4 "$1" | tr -d ' \n')))"; }

# expect_ciphered_from CIPHERED PLAIN: the signature, and 8 bytes more
# than the plain file.
expect_ciphered_from()
{
    expect_equal "the signature of $1" "$CipheredSignature" "$(head_hex "$1")"
    expect_equal "the length of $1, 8 bytes more than its plain file" \
        "$(($(file_size "$2") + 8))" "$(file_size "$1")"
}

# The files of a folder, one "/" after each, in byte order.
listing_of() { (cd "$1" && ls -A | LC_ALL=C sort | tr '\n' /); }

# answer_box TEXT ICON ANSWER [with_reason]: checks the box, then answers
# it with a button, given by its number (IDOK, IDYES, IDNO), or with a key.
# with_reason: the text is followed by the system's reason, in its own
# words, on a line of its own.
answer_box()
{
    case $3 in
        OK | Yes | No) fail "a box's button is named by its number: IDOK, IDYES, IDNO" ;;
    esac
    expect_box "$1" "$2" "${4:-}"
    case $3 in
        *[!0-9]*) answer_box_key "$3" ;;
        *) press_box_button "$3" ;;
    esac
}

# acknowledge TEXT ICON [with_reason]: a box with only OK, closed with
# Enter.
acknowledge()
{
    answer_box "$1" "$2" Return "${3:-}"
}

# The program's first start: the first-start message, then the main window.
start_first_time()
{
    start_program "$@"
    acknowledge "$TextFirstStart" information
    wait_main
    [ "$(window_caption "$Main")" = "$Caption_IDD_MAIN" ] ||
        fail "the main window's caption is '$(window_caption "$Main")'"
}

# open_window WINDOW ID CAPTION: presses that control and waits for the
# window it opens, left in Found.
open_window()
{
    press_control "$1" "$2"
    wait_window "$3"
}

open_options()
{
    open_window "$Main" "$IDC_MAIN_OPTIONS" "$Caption_IDD_OPTIONS"
    Options=$Found
}

close_options()
{
    press_control "$Options" "$IDC_OPTIONS_QUIT"
    wait_window_gone "$Options"
}

open_about()
{
    open_window "$Main" "$IDC_MAIN_ABOUT" "$Caption_IDD_ABOUT"
    About=$Found
}

close_about()
{
    press_control "$About" "$IDC_ABOUT_OK"
    wait_window_gone "$About"
}

# Ends the program with its Quit button.
quit_program()
{
    press_control "$Main" "$IDC_MAIN_QUIT"
    wait_program_ended "after Quit"
}

# The whole percent the main window's caption shows while it works, or
# nothing.
percent_shown()
{
    window_caption "$Main" | sed -nE "s#^$AppCaption - ([0-9]+) %\$#\\1#p"
}

# Make conffile writes the owner key to kestrine.conf in the current folder.
make_conf_file()
{
    press_control "$Options" "$IDC_OPTIONS_MAKE_CONF"
    acknowledge "$TextConfSaved" information
}

# confirm WINDOW ID QUESTION ANSWER: presses a command that asks first and
# answers its question with a button's number or a key.
confirm()
{
    press_control "$1" "$2"
    answer_box "$3" question "$4"
}

# cipher_file NAME / decipher_file NAME: the name typed into the main
# window's field, the command pressed, and its success acknowledged.
cipher_file()
{
    type_into "$Main" "$IDC_MAIN_FILENAME" "$1"
    press_control "$Main" "$IDC_MAIN_CIPHER"
    acknowledge "$TextCiphered" information
}

decipher_file()
{
    type_into "$Main" "$IDC_MAIN_FILENAME" "$1"
    press_control "$Main" "$IDC_MAIN_DECIPHER"
    acknowledge "$TextDeciphered" information
}

# expect_failure ID TEXT [with_reason]: presses a command of the main
# window and expects its warning; the window then stays open with the field
# as it was.
expect_failure()
{
    local before
    before=$(control_text "$Main" "$IDC_MAIN_FILENAME")
    press_control "$Main" "$1"
    acknowledge "$2" warning "${3:-}"
    wait_main
    [ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$before" ] ||
        fail "the field changed after '$2'"
}

# expect_failures_of_names FOLDER PLAIN: the warnings of the main window's
# commands for an empty field, a name that does not exist, a file that is
# not ciphered and a name longer than a name buffer; FOLDER is a folder as
# the program names it, with its separator, and PLAIN a file in it.
expect_failures_of_names()
{
    local missing="${1}no such file.txt" plain=$1$2 long
    long=$1$(printf 'n%.0s' $(seq 300))
    note "an empty field"
    type_into "$Main" "$IDC_MAIN_FILENAME" ""
    expect_failure "$IDC_MAIN_CIPHER" "$TextNoSourceName"
    expect_failure "$IDC_MAIN_DECIPHER" "$TextNoSourceName"

    note "a file that does not exist"
    type_into "$Main" "$IDC_MAIN_FILENAME" "$missing"
    expect_failure "$IDC_MAIN_CIPHER" "$TextNoSuchFile"
    # The signature is checked before the file is looked for; the reason
    # tells that there is none.
    expect_failure "$IDC_MAIN_DECIPHER" "$TextWrongFormat" with_reason

    note "a file that is not ciphered"
    type_into "$Main" "$IDC_MAIN_FILENAME" "$plain"
    expect_failure "$IDC_MAIN_DECIPHER" "$TextWrongFormat"

    note "a name longer than a name buffer"
    type_into "$Main" "$IDC_MAIN_FILENAME" "$long"
    expect_failure "$IDC_MAIN_CIPHER" "$TextNameTooLong"
}

# A box that has only OK closes with Esc as with Enter.
expect_ok_box_closes_on_keys()
{
    local key
    type_into "$Main" "$IDC_MAIN_FILENAME" ""
    for key in Escape Return; do
        press_control "$Main" "$IDC_MAIN_CIPHER"
        answer_box "$TextNoSourceName" warning "$key"
    done
}

# expect_enter_and_esc_do_nothing_in_field: in the main window's field,
# Enter presses no button and Esc closes nothing; the field stays as it was.
expect_enter_and_esc_do_nothing_in_field()
{
    local before
    before=$(control_text "$Main" "$IDC_MAIN_FILENAME")
    press_control "$Main" "$IDC_MAIN_FILENAME"
    press Return Escape
    expect_nothing_happened "$Main" "Enter or Esc in the field"
    [ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$before" ] ||
        fail "Enter or Esc changed the field"
}

# expect_save_cancelled NAME: deciphering a file whose name does not end
# in .xor asks where to write; the Save chooser cancelled says that no
# name was given, and the field stays as it was.
expect_save_cancelled()
{
    type_into "$Main" "$IDC_MAIN_FILENAME" "$1"
    open_window "$Main" "$IDC_MAIN_DECIPHER" "$OutFileTitle"
    press Escape
    wait_window_gone "$Found"
    acknowledge "$TextNoDestinationName" warning
    [ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$1" ] ||
        fail "the field changed after the Save chooser was cancelled"
}

# The Open chooser cancelled leaves the field as it was.
expect_open_cancelled()
{
    local before
    before=$(control_text "$Main" "$IDC_MAIN_FILENAME")
    open_window "$Main" "$IDC_MAIN_OPEN" "$InFileTitle"
    press Escape
    wait_window_gone "$Found"
    [ "$(control_text "$Main" "$IDC_MAIN_FILENAME")" = "$before" ] ||
        fail "the field holds '$(control_text "$Main" "$IDC_MAIN_FILENAME")' after Open was cancelled"
}

# The About window's text names this version, and its licence field shows
# the whole of LICENSE, whatever its line breaks there.
expect_about_texts()
{
    local first_line licence
    first_line=$(control_text "$About" "$UnnumberedControl" | tr -d '\r' | head -n 1)
    [ "$first_line" = "Kestrine $KestrineVersionText" ] ||
        fail "the About window's first line is '$first_line'"
    [ -f "$KESTRINE_SOURCE_DIR/LICENSE" ] || fail "there is no LICENSE file"
    licence=$(control_text "$About" "$IDC_ABOUT_LICENCE" | words)
    [ "$licence" = "$(words <"$KESTRINE_SOURCE_DIR/LICENSE")" ] ||
        fail "the licence field does not show LICENSE: '$licence'"
    grep -q '^MIT License ' <<<"$licence" || fail "the licence field does not name the MIT licence first"
}

# A text's words, one blank apart.
words() { tr -s ' \t\r\n' '    ' | sed 's/^ //; s/ $//'; }

# ---- files dropped on a window ----------------------------------------------

# file_uri PATH: the URI of a file of this machine as a file manager gives
# it, every letter beyond a plain name escaped.
file_uri()
{
    python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$1"
}

# drop_at X Y OUTCOME URI...: drops the URIs at that place of the display
# with xdnd-drop, as a file manager drops files; OUTCOME is what the drag
# source hears: finished (taken), refused, or the driver's $NoFileDrop for
# a drop the program does not take.
drop_at()
{
    local x=$1 y=$2 want=$3 got
    shift 3
    [ -x "${KESTRINE_XDND_DROP:-}" ] || fail "no xdnd-drop at '${KESTRINE_XDND_DROP:-}'"
    got=$("$KESTRINE_XDND_DROP" "$x" "$y" "$@") || true
    [ "$got" = "$want" ] || fail "the drop at $x,$y: expected '$want', saw '$got'"
    sleep 0.3
}

# expect_field TEXT: the field comes to show TEXT within 5 s.
expect_field()
{
    local shown deadline=$((SECONDS + 5))
    while :; do
        shown=$(control_text "$Main" "$IDC_MAIN_FILENAME")
        [ "$shown" = "$1" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "the field: expected '$1', saw '$shown'"
        sleep 0.2
    done
}
