# The Windows program's driver for the shared steps (tests/e2e/steps.sh, its
# contract in tests/e2e/README.md), for the end-to-end tests of kestrine.exe
# under Wine. run.sh sources this file, calls wine_test_begin, then sources
# the scenario, which drives the program the way a person would: real mouse
# clicks and key presses through xdotool on a private Xvfb display, with
# kestrine-inspector reading back what the windows show. A window is named
# by its handle, a control by its number. Everything it starts is stopped
# by the EXIT trap.
#
# The environment names the two programs, the prepared prefix and the
# names the build wrote:
#   KESTRINE_EXE, KESTRINE_INSPECTOR, KESTRINE_WINE_BASE, KESTRINE_NAMES
# KESTRINE_KEEP=1 keeps the test's folder for a look afterwards; any other
# value, or none, removes it. A failing test's program log is kept in
# KESTRINE_LOG_DIR.

set -euo pipefail

readonly Driver=wine
readonly ProgramWin='C:\Kestrine Tools\kestrine.exe'
readonly Files='C:\My Docs'
readonly Sep='\'
# The scenario's name, for its PASS line and its kept log.
Scenario=${Scenario:-$(basename "$0" .sh)}
# Each scenario is stopped after this long; CTest's own limit is longer,
# so that the EXIT trap still gets to clean up.
readonly ScenarioLimitSeconds=${KESTRINE_SCENARIO_LIMIT:-150}
readonly WindowWaitSeconds=20

TestDir=
ProgramLog=
FilesHost=
XvfbPid=
WatchdogPid=
ProgramPid=
Listing=
Found=
Message=
Box=
RemoveAtEnd=()

note() { echo "-- $*"; }

# What was expected and seen, the windows on the desktop, then the end of
# what Wine wrote for the program.
fail()
{
    echo "FAIL: $*" >&2
    if [ -n "${Inspector:-}" ] && [ -n "${DISPLAY:-}" ]; then
        echo "windows on the desktop:" >&2
        inspect >&2 2>/dev/null || true
    fi
    if [ -s "${ProgramLog:-}" ]; then
        echo "the end of the program's log:" >&2
        tail -n 20 "$ProgramLog" | tr -d '\r' | sed 's/^/  | /' >&2
    fi
    exit 1
}

# shellcheck source=../e2e/steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/steps.sh"

# The number Windows gives the text of a message box.
readonly BoxTextControl=65535

# ---- the test's own Wine and display --------------------------------------

wine_test_begin()
{
    [ -f "${KESTRINE_EXE:-}" ] ||
        fail "no Windows program at '${KESTRINE_EXE:-}' (make windows builds it)"
    [ -f "${KESTRINE_INSPECTOR:-}" ] ||
        fail "no inspector at '${KESTRINE_INSPECTOR:-}' (make windows builds it)"
    [ -f "${KESTRINE_WINE_BASE:-}/system.reg" ] ||
        fail "no prepared Wine prefix at '${KESTRINE_WINE_BASE:-}'"

    TestDir=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-wine.XXXXXX")
    ProgramLog=$TestDir/program.log
    trap wine_test_end EXIT
    trap 'fail "stopped: $(cat "$TestDir/over-time" 2>/dev/null || echo "by a signal")"' TERM INT

    export WINEPREFIX=$TestDir/prefix WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    cp -a "$KESTRINE_WINE_BASE" "$WINEPREFIX"
    Drive=$WINEPREFIX/drive_c
    FilesHost="$Drive/My Docs"
    mkdir -p "$Drive/Kestrine Tools" "$FilesHost"
    cp "$KESTRINE_EXE" "$Drive/Kestrine Tools/kestrine.exe"
    cp "$KESTRINE_INSPECTOR" "$Drive/Kestrine Tools/kestrine-inspector.exe"
    Inspector=$Drive/Kestrine\ Tools/kestrine-inspector.exe

    start_watchdog
    start_display
    # The first Wine process starts the server and the desktop, which
    # inherit its output; they must not hold a pipe that a later $(...)
    # waits on.
    wineserver -p >"$TestDir/wineserver.log" 2>&1
    wine "$Inspector" list >/dev/null 2>&1 </dev/null
}

# A fresh server for the rest of the test: every Wine process ends, and
# what only the server kept (the access lists of keys, named objects) is
# forgotten; the registry and the files stay.
restart_wine_server()
{
    wineserver -k >/dev/null 2>&1 || true
    timeout 20 wineserver -w >/dev/null 2>&1 || true
    wineserver -p >>"$TestDir/wineserver.log" 2>&1
    wine "$Inspector" list >/dev/null 2>&1 </dev/null
}

# start_helper OUTPUT HELPER ARGUMENTS...: starts a helper program of the
# tests in the background and waits until it prints "ready". It stays
# until the server ends.
start_helper()
{
    local out=$1
    shift
    rm -f "$out"
    wine "$@" >"$out" 2>&1 </dev/null &
    local deadline=$((SECONDS + WindowWaitSeconds))
    until grep -q '^ready' "$out" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$(basename "$1") did not get ready: $(cat "$out")"
        sleep 0.2
    done
}

wine_test_end()
{
    local status=$?
    trap - EXIT TERM INT
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k >/dev/null 2>&1 || true
        timeout 10 wineserver -w >/dev/null 2>&1 || true
    fi
    [ -n "$XvfbPid" ] && kill "$XvfbPid" 2>/dev/null || true
    [ -n "$WatchdogPid" ] && kill "$WatchdogPid" 2>/dev/null || true
    if declare -F wine_test_extra_cleanup >/dev/null; then
        wine_test_extra_cleanup || true
    fi
    [ "${#RemoveAtEnd[@]}" -eq 0 ] || rm -rf "${RemoveAtEnd[@]}"
    if [ -n "$TestDir" ]; then
        # The log of the last run that failed; none once it passes.
        local kept="${KESTRINE_LOG_DIR:-${TMPDIR:-/tmp}}/${Driver}_$Scenario.program.log"
        rm -f "$kept"
        if [ "$status" -ne 0 ] && [ -s "$ProgramLog" ]; then
            mkdir -p "$(dirname "$kept")"
            cp "$ProgramLog" "$kept" && echo "the program's log is kept in $kept" >&2
        fi
        if [ "${KESTRINE_KEEP:-}" = 1 ]; then
            echo "kept $TestDir" >&2
        else
            rm -rf "$TestDir"
        fi
    fi
    [ "$status" -eq 0 ] && echo "PASS: $Scenario"
    exit "$status"
}

# A process of its own, with no output of its own, so that it never keeps
# the test's output open. Stopping the Wine server first ends any Wine
# command the test is waiting on, so that the test's own trap gets to run.
start_watchdog()
{
    local test=$$
    (
        exec >/dev/null 2>&1 </dev/null
        trap 'kill "$sleeper"; exit 0' TERM
        sleep "$ScenarioLimitSeconds" &
        sleeper=$!
        wait "$sleeper"
        echo "FAIL: over ${ScenarioLimitSeconds}s" >"$TestDir/over-time"
        wineserver -k
        kill -TERM "$test"
    ) &
    WatchdogPid=$!
}

# Xvfb picks a free display number itself and writes it to a descriptor.
start_display()
{
    local numberFile=$TestDir/display
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
        3>"$numberFile" >"$TestDir/xvfb.log" 2>&1 </dev/null &
    XvfbPid=$!
    local deadline=$((SECONDS + 15))
    until [ -s "$numberFile" ] && grep -q '[0-9]' "$numberFile"; do
        kill -0 "$XvfbPid" 2>/dev/null || fail "Xvfb did not start: $(cat "$TestDir/xvfb.log")"
        [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb gave no display number"
        sleep 0.1
    done
    export DISPLAY=:$(tr -dc '0-9' <"$numberFile")
    # Keys go to the window under the pointer: keep it on the Wine desktop.
    xdotool mousemove 790 590
}

# ---- paths ------------------------------------------------------------------

# C:\My Docs\a b.txt -> the file's place on this machine.
host_path()
{
    local windows=$1
    local rest=${windows#[Cc]:}
    printf '%s%s' "$Drive" "${rest//\\//}"
}

# in_files REL: a file of the files folder as the program names it, REL
# with "/" between folders.
in_files() { printf '%s\\%s' "$Files" "${1//\//\\}"; }

remove_at_end() { RemoveAtEnd+=("$@"); }

# ---- reading the desktop ------------------------------------------------------

inspect()
{
    wine "$Inspector" "${1:-list}" 2>/dev/null </dev/null | tr -d '\r'
}

refresh() { Listing=$(inspect); }

# The value of field NAME in one tab-separated line of the listing.
field_of()
{
    local line=$1 name=$2 part
    local -a parts
    IFS=$'\t' read -r -a parts <<<"$line"
    for part in "${parts[@]}"; do
        if [[ $part == "$name="* ]]; then
            printf '%s' "${part#"$name="}"
            return 0
        fi
    done
    return 1
}

# The lines of the listing whose kind is $1 and whose fields match every
# NAME=VALUE given after it.
lines_where()
{
    local kind=$1 line condition ok
    shift
    while IFS= read -r line; do
        [[ $line == "$kind"$'\t'* ]] || continue
        ok=1
        for condition in "$@"; do
            [ "$(field_of "$line" "${condition%%=*}")" = "${condition#*=}" ] || { ok=0; break; }
        done
        [ "$ok" = 1 ] && printf '%s\n' "$line"
    done <<<"$Listing"
    return 0
}

control_line()
{
    lines_where control "top=$1" "id=$2" | head -n 1
}

# A control's text, unescaped, in the program's code page (UTF-8) as it
# holds it.
control_bytes()
{
    local line
    line=$(control_line "$1" "$2")
    [ -n "$line" ] || fail "window $1 has no control $2"
    printf '%b' "$(field_of "$line" text)"
}

# A control's text in the listing as it was last read, as this machine
# writes text: UTF-8, the code page of the program and of the inspector
# alike (their manifests).
listed_text() { control_bytes "$1" "$2"; }

# A control's text now.
control_text()
{
    refresh
    listed_text "$@"
}

# Finders: each sets Found to a window handle and succeeds, or fails.
# The main window: the caption, with the file field; main_window PID: that
# instance's.
main_window()
{
    local line hwnd
    Found=
    while IFS= read -r line; do
        hwnd=$(field_of "$line" hwnd)
        if [ -n "$(lines_where control "top=$hwnd" "id=$IDC_MAIN_FILENAME" class=Edit)" ]; then
            Found=$hwnd
            return 0
        fi
    done < <(lines_where window "caption=$AppCaption" ${1:+"pid=$1"})
    return 1
}

# A message box: a dialog with a message text (BoxTextControl);
# message_box OWNER: one that window owns.
message_box()
{
    local line hwnd
    Found=
    while IFS= read -r line; do
        hwnd=$(field_of "$line" hwnd)
        if [ -n "$(lines_where control "top=$hwnd" "id=$BoxTextControl")" ]; then
            Found=$hwnd
            return 0
        fi
    done < <(lines_where window "caption=$AppCaption" class=#32770 ${1:+"owner=$1"})
    return 1
}

window_captioned()
{
    Found=$(field_of "$(lines_where window "caption=$1" | head -n 1)" hwnd || true)
    [ -n "$Found" ]
}

window_caption()
{
    local line
    refresh
    line=$(lines_where window "hwnd=$1")
    [ -n "$line" ] || fail "no window $1"
    printf '%b' "$(field_of "$line" caption)"
}

window_gone()
{
    [ -z "$(lines_where window "hwnd=$1")" ]
}

window_open() { refresh; ! window_gone "$1"; }

# wait_for WHAT FINDER [ARGUMENTS...]: polls until the finder succeeds.
wait_for()
{
    local what=$1 deadline=$((SECONDS + WindowWaitSeconds))
    shift
    while :; do
        refresh
        "$@" && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "waited ${WindowWaitSeconds}s for $what"
        sleep 0.2
    done
}

wait_main()
{
    wait_for "the main window" main_window
    Main=$Found
}

wait_window() { wait_for "the window '$1'" window_captioned "$1"; }
wait_window_gone() { wait_for "the window $1 to close" window_gone "$1"; }

# ---- acting -------------------------------------------------------------------

centre_of()
{
    local rect
    rect=$(field_of "$(control_line "$1" "$2")" rect) ||
        fail "window $1 has no control $2"
    local left top right bottom
    IFS=, read -r left top right bottom <<<"$rect"
    echo "$(((left + right) / 2)) $(((top + bottom) / 2))"
}

control_centre() { centre_of "$@"; }

# control_place WINDOW ID, window_place WINDOW: "LEFT TOP RIGHT BOTTOM" on
# the screen, the window with its frame.
control_place()
{
    local rect
    rect=$(field_of "$(control_line "$1" "$2")" rect) ||
        fail "window $1 has no control $2"
    echo "${rect//,/ }"
}

window_place()
{
    local rect
    refresh
    rect=$(field_of "$(lines_where window "hwnd=$1")" rect) || fail "no window $1"
    echo "${rect//,/ }"
}

press_control()
{
    local x y
    read -r x y <<<"$(centre_of "$1" "$2")"
    xdotool mousemove "$x" "$y" sleep 0.1 click 1
}

press() { xdotool key --delay 60 "$@"; }
# xdotool types a letter that no key of the keyboard has through a key it
# maps for the moment; Wine reads the new mapping only after a while, so
# such text is typed slowly.
type_text()
{
    if LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
        xdotool type --delay 120 -- "$1"
    else
        xdotool type --delay 15 -- "$1"
    fi
}

# Clicks a top-level window's close box, at the right end of its caption.
click_close_box()
{
    local rect left top right bottom
    rect=$(field_of "$(lines_where window "hwnd=$1")" rect) || fail "no window $1"
    IFS=, read -r left top right bottom <<<"$rect"
    xdotool mousemove "$((right - 14))" "$((top + 11))" sleep 0.1 click 1
}

# After keys that must do nothing: lets the program handle them, then
# checks that the window is still there and no message came up.
expect_nothing_happened()
{
    local window=$1 what=$2
    sleep 0.5
    refresh
    window_gone "$window" && fail "$what closed the window"
    if message_box && [ "$Found" != "$window" ]; then
        fail "$what brought up the message '$(listed_text "$Found" "$BoxTextControl")'"
    fi
    return 0
}

# Puts TEXT into an edit field by clicking it, clearing it and typing, then
# checks that the field holds exactly that.
type_into()
{
    local window=$1 id=$2 text=$3
    press_control "$window" "$id"
    press End shift+Home BackSpace
    type_text "$text"
    local shown
    shown=$(control_text "$window" "$id")
    [ "$shown" = "$text" ] || fail "field $id: expected '$text' after typing it, saw '$shown'"
}

# Waits for a message box and checks what it says and which icon it shows;
# with_reason as a third word, the text is followed by a line of the
# system's reason. Leaves its handle in Message.
expect_box()
{
    local text=$1 icon=$2 shown
    wait_for "the message '$text'" message_box
    Message=$Found
    Box=$Found
    shown=$(listed_text "$Message" "$BoxTextControl")
    if [ "${3:-}" = with_reason ]; then
        case $shown in
            "$text"$'\r\n'?*) text=$shown ;;
            *) fail "a box saying '$text' and a reason was expected; the box says '$shown'" ;;
        esac
    fi
    [ "$shown" = "$text" ] ||
        fail "a box saying '$text' was expected; the box says '$shown'"
    # The icon is told from its pixels, which a busy machine may not have
    # drawn yet when the box first appears.
    local deadline=$((SECONDS + WindowWaitSeconds))
    while :; do
        shown=$(field_of "$(lines_where control "top=$Message" | grep $'\ticon=' | head -n 1)" icon) ||
            fail "the message box '$text' shows no icon"
        [ "$shown" = "$icon" ] && return 0
        [ "$shown" = unknown ] && [ "$SECONDS" -lt "$deadline" ] ||
            fail "the box '$text' should show the $icon icon; it shows the $shown icon"
        sleep 0.2
        refresh
    done
}

answer_box_key()
{
    press "$1"
    wait_for "the message box to close" window_gone "$Message"
}

press_box_button()
{
    press_control "$Message" "$1"
    wait_for "the message box to close" window_gone "$Message"
}

box_open() { refresh; message_box; }

# wait_box SECONDS: for the outcome of long work.
wait_box()
{
    local deadline=$((SECONDS + $1))
    until box_open; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no box came within $1 s"
        sleep 0.5
    done
}

# The inspector lists the windows from the top down.
in_front()
{
    local top
    refresh
    top=$(field_of "$(lines_where window | head -n 1)" hwnd || true)
    [ "$top" = "$1" ]
}

# Wine's clock, another program's window in front of the program's.
open_other_window()
{
    wine clock >/dev/null 2>&1 </dev/null &
    wait_for "the clock" window_captioned Clock
}

# It stays behind the program's windows until the test ends.
close_other_window() { :; }

# replace_question DIALOG: the Save dialog's own question before it
# replaces a file, a box the dialog owns, whose buttons are numbered by
# their answers.
replace_question()
{
    local line
    Found=
    line=$(lines_where window class=#32770 "owner=$1" | head -n 1)
    [ -n "$line" ] || return 1
    Found=$(field_of "$line" hwnd)
}

# answer_replace_question SAVE-DIALOG ANSWER
answer_replace_question()
{
    wait_for "the Save dialog's question before replacing" replace_question "$1"
    local question=$Found
    press_control "$question" "$2"
    wait_window_gone "$question"
}

# Wine takes every drop on the program's windows; the window is the one
# that ignores it.
readonly NoFileDrop=finished

# ---- the program ------------------------------------------------------------

# start_command_line [COMMAND-LINE] [FOLDER]: starts the program exactly as
# the shell would, with that command line and current folder. What Wine
# writes for the program goes to its log.
start_command_line()
{
    local line=${1:-\"$ProgramWin\"} folder=${2:-$Files} earlier
    echo "---- start: $line" >>"$ProgramLog"
    earlier=$(wc -l <"$ProgramLog")
    wine "$Inspector" start --cwd "$folder" "$line" >>"$ProgramLog" 2>&1 </dev/null ||
        fail "could not start: $line ($(tail -n 5 "$ProgramLog"))"
    ProgramPid=$(tail -n "+$((earlier + 1))" "$ProgramLog" |
        sed -n 's/^pid=\([0-9]*\).*/\1/p' | head -n 1)
    [ -n "$ProgramPid" ] || fail "no process id from the inspector: $(tail -n 5 "$ProgramLog")"
}

# The command line the shell gives for the program's arguments, each
# quoted.
command_line_of()
{
    local line=\"$ProgramWin\" argument
    for argument in "$@"; do line+=" \"$argument\""; done
    printf '%s' "$line"
}

# start_program [ARGUMENT...]: in the files folder.
start_program() { start_command_line "$(command_line_of "$@")"; }

# A later start: the main window must come with no message before it.
main_window_or_box()
{
    main_window && return 0
    if message_box; then
        fail "unexpected message at start: $(listed_text "$Found" "$BoxTextControl")"
    fi
    return 1
}

start_again_command_line()
{
    start_command_line "$@"
    wait_for "the main window" main_window_or_box
    Main=$Found
}

start_again() { start_again_command_line "$(command_line_of "$@")"; }

# start_again_in FOLDER [ARGUMENT...]: as the shell starts the program for a
# file, with another current folder.
start_again_in()
{
    local folder=$1
    shift
    start_again_command_line "$(command_line_of "$@")" "$folder"
}

# A folder that is not the files folder, as the program names it.
readonly OtherFolder='C:\'


# No window of the program's process is left, hidden ones included.
program_gone()
{
    Listing=$(inspect list-all)
    [ -z "$(lines_where window "pid=$ProgramPid")" ]
}

wait_program_ended() { wait_for "the program to end ($1)" program_gone; }
program_running() { ! program_gone; }

# ---- the registry -------------------------------------------------------------

readonly KeyStore='HKLM\Software\OvK\Kestrine'

key_exists() { wine reg query "$1" >/dev/null 2>&1 </dev/null; }

# reg_value KEY [NAME]: the data of a value (the default one without NAME),
# as `reg query` prints it: a REG_DWORD as 0x..., a REG_SZ as its text.
reg_value()
{
    local key=$1 output
    if [ $# -ge 2 ]; then
        output=$(wine reg query "$key" /v "$2" 2>/dev/null </dev/null) || return 1
    else
        output=$(wine reg query "$key" /ve 2>/dev/null </dev/null) || return 1
    fi
    output=$(tr -d '\r' <<<"$output" | LC_ALL=C grep -aE '^    .*    REG_[A-Z_]+( |$)' | head -n 1)
    [ -n "$output" ] || return 1
    LC_ALL=C sed -E 's/^    .*    REG_[A-Z_]+ {0,4}//' <<<"$output"
}

# reg_type KEY NAME: REG_SZ, REG_DWORD, ...
reg_type()
{
    wine reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' |
        LC_ALL=C grep -aE '^    ' | head -n 1 | LC_ALL=C sed -E 's/^    .*    (REG_[A-Z_]+).*/\1/'
}

# The lines of one key as regedit exports it (REGEDIT5 text, UTF-8 here),
# without its subkeys. Unlike reg query, it shows a REG_SZ of no bytes as "".
#   reg_export 'HKEY_LOCAL_MACHINE\Software\...'
reg_export()
{
    local file=$TestDir/export.reg
    rm -f "$file"
    wine regedit /E "$file" "$1" >/dev/null 2>&1 </dev/null || return 1
    # The key's name goes through the environment: awk -v would read its
    # backslashes as escapes.
    iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | ExportedKey="[$1]" \
        awk '$0 == ENVIRON["ExportedKey"] { inside = 1; next } /^\[/ { inside = 0 } inside && NF'
}

key_store_value() { reg_value "$KeyStore" "$1"; }

# is_recent_document HOSTPATH: the shell lists the file among the user's
# recent documents, as a shortcut of its name.
is_recent_document()
{
    find "$Drive/users" -ipath "*/recent/$(basename "$1").lnk" | grep -q .
}
key_store_type() { reg_type "$KeyStore" "$1"; }
key_store_exists() { key_exists "$KeyStore"; }

# set_key_store_value NAME TYPE DATA: as regedit would; a REG_DWORD given as
# a number, a REG_BINARY as its bytes in hexadecimal (44332211).
set_key_store_value()
{
    wine reg add "$KeyStore" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1 </dev/null ||
        fail "could not set '$1' in the key store"
}

# The key store deleted: the program's close may not make it again.
take_key_store_away()
{
    wine reg delete "$KeyStore" /f >/dev/null 2>&1 </dev/null ||
        fail "could not delete the key store"
}

key_store_still_away() { ! key_exists "$KeyStore"; }
