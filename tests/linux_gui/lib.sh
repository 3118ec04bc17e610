# The Linux program's driver for the shared steps (tests/e2e/steps.sh, its
# contract in tests/e2e/README.md): starting the program, finding its
# windows through the accessibility bus, and using them with real input
# events. A window is named by its title, or as "#N" by its template's
# number; a control by its number. The GTK display gives both as accessible
# ids. Sourced by session.sh with PROGRAM and WORK set.

readonly Driver=linux_gui
READER=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/read_windows.py")
NOTIFICATION_SERVER=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/notification_server.py")
TestDir=$WORK
Files="$WORK/files"
FilesHost=$Files
Sep=/
# A folder that is not the files folder.
OtherFolder=$WORK
ProgramLog="$WORK/program.log"
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p "$Files" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
PROGRAM_PID=
Found=
Box=
BoxText=

note() { echo "-- $*"; }

# What was expected and seen, the windows on the screen, then the end of
# the program's own log.
fail() {
  echo "FAIL: $*" >&2
  echo "windows on the screen:" >&2
  "${READER[@]}" windows >&2 2>/dev/null || true
  if has_window alert "$AppCaption" 2>/dev/null; then
    echo "the box says: $(box_text 2>/dev/null)" >&2
  fi
  if [ -s "$ProgramLog" ]; then
    echo "the end of the program's log, each message once:" >&2
    grep -v '^[[:space:]]*$' "$ProgramLog" | sed -E 's/ [0-9:]{8}\.[0-9]+: / /' |
      awk '!seen[$0]++' | tail -n 20 | sed 's/^/  | /' >&2
  fi
  exit 1
}

in_files() { printf '%s/%s' "$Files" "$1"; }
host_path() { printf '%s' "$1"; }
remove_at_end() { RemoveAtEnd+=("$@"); }

# shellcheck source=../e2e/steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/steps.sh"

# The main window whatever its caption shows, as while it works.
Main="#$IDD_MAIN"

# start_program_in FOLDER [ARGUMENT...]: with that current folder.
start_program_in() {
  local folder=$1
  shift
  (cd "$folder" && exec "$PROGRAM" "$@") >>"$ProgramLog" 2>&1 &
  PROGRAM_PID=$!
}

start_program() { start_program_in "$Files" "$@"; }

# A later start: the main window comes with no box before it.
start_again() { start_again_in "$Files" "$@"; }

# start_again_in FOLDER [ARGUMENT...]: as the desktop starts the program
# for a file, with another current folder.
start_again_in() {
  start_program_in "$@"
  for _ in $(seq 150); do
    box_open && fail "a box came at the start, saying \"$(box_text)\""
    if has_window frame "$Main"; then
      sleep 0.3
      ! box_open || fail "a box came at the start, saying \"$(box_text)\""
      return 0
    fi
    sleep 0.1
  done
  fail "no main window 15 s after the start"
}

program_running() { [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; }

stop_program() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    kill "$PROGRAM_PID"
  fi
  PROGRAM_PID=
}

# Waits up to 15 s for the program to end by itself.
# A program that ends tears down GTK and its accessibility bridge first,
# which a loaded machine can make slow: it is given 30 s, and one still
# running then shows where each of its threads is.
wait_program_ended() {
  for _ in $(seq 300); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || { PROGRAM_PID=; return 0; }
    sleep 0.1
  done
  if command -v gdb >/dev/null; then
    gdb -p "$PROGRAM_PID" -batch -ex 'thread apply all bt' 2>/dev/null |
      grep -E '^(Thread|#)' | sed 's/^/  | /' >&2 || true
  fi
  fail "the program is still running: $1"
}

# has_window ROLE WINDOW; a ROLE of "*" for any.
has_window() { "${READER[@]}" has "$1" "$2"; }

# wait_for_window ROLE WINDOW
wait_for_window() {
  for _ in $(seq 150); do
    has_window "$1" "$2" && { sleep 0.3; return 0; }
    sleep 0.1
  done
  fail "no window \"$2\" ($1)"
}

# A window is its title here; a box has the program's caption.
wait_main() { wait_for_window frame "$Main"; }
wait_window() { wait_for_window "*" "$1"; Found=$1; }
window_open() { has_window "*" "$1"; }

# Once gone, the program draws what the window uncovered before it takes
# input again: a click meanwhile would be lost.
wait_window_gone() {
  for _ in $(seq 150); do
    has_window "*" "$1" || { sleep 0.3; return 0; }
    sleep 0.1
  done
  fail "the window \"$1\" is still open"
}

# click_at X Y: a real click there.
click_at() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.3
}

press_control() {
  local x y
  read -r x y < <("${READER[@]}" centre "$1" "$2") ||
    fail "no control $2 in \"$1\""
  click_at "$x" "$y"
}

control_text() {
  "${READER[@]}" text "$1" "$2" || fail "no control $2 in \"$1\""
}

window_caption() {
  "${READER[@]}" title "$1" || fail "no window \"$1\""
}

# A control's states, as read_windows.py shows them: focused, sensitive,
# editable.
control_states() {
  "${READER[@]}" states "$1" "$2" || fail "no control $2 in \"$1\""
}

# The number of the focused control of a window, if any.
focused_control() {
  "${READER[@]}" show "$1" | awk -F'|' '$8 ~ /focused/ { print $9; exit }'
}

press() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
# A letter that no key of the keyboard gives would be typed through a key
# that xdotool maps for the moment and maps again for the next such letter;
# GTK, reading the map late on a busy display, can take the one for the
# other or lose it. Such letters get keys of their own first, as on a
# keyboard of their script, once the display has read the new map.
BoundLetters=
bind_letters() {
  local text=$1 letter i code keysym spare bound=
  for ((i = 0; i < ${#text}; ++i)); do
    letter=${text:i:1}
    [ "$(printf '%s' "$letter" | wc -c)" -gt 1 ] || continue
    [[ $BoundLetters == *"$letter"* ]] && continue
    code=$(printf '%s' "$letter" | iconv -f UTF-8 -t UTF-32BE | od -An -tx1 | tr -d ' \n')
    keysym=$(printf 'U%04X' "$((16#$code))")
    spare=$(xmodmap -pke | awk 'NF == 3 && spare == "" { spare = $2 } END { print spare }')
    [ -n "$spare" ] || fail "no free key for '$letter' on the test's keyboard"
    xmodmap -e "keycode $spare = $keysym $keysym"
    BoundLetters+=$letter
    bound=yes
  done
  [ -z "$bound" ] || sleep 0.5
}

type_text() {
  local LC_ALL=C.UTF-8
  export LC_ALL
  bind_letters "$1"
  xdotool type --delay 15 -- "$1"
  sleep 0.2
}

# Puts TEXT into a field by clicking it, selecting what it holds and
# typing over it, then checks that the field holds exactly that.
type_into() {
  press_control "$1" "$2"
  press ctrl+a BackSpace
  [ -z "$3" ] || type_text "$3"
  local shown
  shown=$(control_text "$1" "$2")
  [ "$shown" = "$3" ] || fail "field $2 shows \"$shown\" after typing \"$3\""
}

# A text as read_windows.py shows it on one line: line ends as \n,
# whether Windows or Linux ones.
one_line() {
  local text=${1//$'\r\n'/$'\n'}
  printf '%s' "${text//$'\n'/\\n}"
}

# The text of the newest box, on one line; empty when none is open.
box_text() {
  has_window alert "$AppCaption" || return 0
  "${READER[@]}" show "$AppCaption" |
    awk -F'|' '$1 == "label" && $3 != "" { print $3; exit }'
}

# expect_box TEXT ICON [with_reason]: the newest box, with the text
# followed, with with_reason, by a line of the system's reason.
expect_box() {
  wait_for_window alert "$AppCaption"
  Box=$AppCaption
  local text icon
  BoxText=$(one_line "$1")
  text=$(box_text)
  icon=$("${READER[@]}" show "$AppCaption" |
    awk -F'|' '$1 == "icon" { print $2; exit }')
  if [ "${3:-}" = with_reason ]; then
    case $text in
      "$BoxText\n"?*) BoxText=$text ;;
      *) fail "a box saying \"$BoxText\" and a reason was expected; the box says \"$text\"" ;;
    esac
  fi
  [ "$text" = "$BoxText" ] || fail "a box saying \"$BoxText\" was expected; the box says \"$text\""
  [ "${icon,,}" = "${2,,}" ] || fail "the box \"$BoxText\" should show the $2 icon; it shows \"$icon\""
}

# The box that expect_box checked closes; another box may open after it.
wait_box_gone() {
  for _ in $(seq 150); do
    [ "$(box_text)" != "$BoxText" ] && return 0
    sleep 0.1
  done
  fail "the box \"$BoxText\" is still open"
}

press_box_button() {
  press_control "$AppCaption" "$1"
  wait_box_gone
}

# wait_active ROLE WINDOW: up to 10 s for the window manager to make the
# window the active one, which on a loaded machine it does late, after a
# box has opened or closed.
wait_active() {
  for _ in $(seq 100); do
    "${READER[@]}" active "$1" "$2" && return 0
    sleep 0.1
  done
}

# A key goes to the window that has the keyboard.
answer_box_key() {
  wait_active alert "$AppCaption"
  press "$1"
  wait_box_gone
}

expect_nothing_happened() {
  sleep 1
  has_window "*" "$1" || fail "$2 closed the window \"$1\""
  ! has_window alert "$AppCaption" || fail "$2 brought up the box \"$(box_text)\""
}

# The owner key the program keeps, as its registry file holds it.
owner_key() {
  grep -i '"Owner Key"' "$XDG_CONFIG_HOME/kestrine/registry.reg" 2>/dev/null |
    tr -d '\r'
}

# A click on the close box of a window's title bar, which the window
# manager draws at its top right corner. Made once the window is active
# again: a click while a box that has just closed gives back the window
# can be lost.
click_close_box() {
  local x y width height
  wait_active "*" "$1"
  read -r x y width height < <("${READER[@]}" place "$1") ||
    fail "no window \"$1\""
  click_at $((x + width - 10)) $((y + 9))
}

# click_gtk TITLE ROLE NAME: a click on a control of one of GTK's own
# windows (the chooser's question before it replaces a file), whose
# controls have no numbers.
click_gtk() {
  local x y
  read -r x y < <("${READER[@]}" find "$1" "$2" "$3") ||
    fail "no $2 \"$3\" in \"$1\""
  click_at "$x" "$y"
}

control_centre() {
  "${READER[@]}" centre "$1" "$2" || fail "no control $2 in \"$1\""
}

# control_place WINDOW ID, window_place WINDOW: "LEFT TOP RIGHT BOTTOM" on
# the screen, the window with its frame.
control_place() {
  local place
  place=$("${READER[@]}" show "$1" |
    awk -F'|' -v id="$2" '$9 == id { print $4, $5, $4 + $6, $5 + $7; exit }')
  [ -n "$place" ] || fail "no control $2 in \"$1\""
  echo "$place"
}

window_place() {
  local x y width height
  read -r x y width height < <("${READER[@]}" place "$1") ||
    fail "no window \"$1\""
  echo "$x $y $((x + width)) $((y + height))"
}

box_open() { has_window alert "$AppCaption"; }

# wait_box SECONDS: for the outcome of long work.
wait_box() {
  local deadline=$((SECONDS + $1))
  until box_open; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no box came within $1 s"
    sleep 0.5
  done
}

# The active window, as the window manager says: the main window by its
# title, a box through the accessibility bus, since both have the
# program's caption.
in_front() {
  if [ "$1" = "$Main" ]; then
    [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$(window_caption "$Main")" ] &&
      ! "${READER[@]}" active alert "$AppCaption"
  else
    "${READER[@]}" active alert "$1"
  fi
}

OtherWindowPid=
open_other_window() {
  xmessage -geometry +0+0 "in front" &
  OtherWindowPid=$!
  for _ in $(seq 50); do
    xdotool search --name '^xmessage$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool search --name '^xmessage$' windowactivate --sync >/dev/null 2>&1 ||
    fail "the other window did not come in front"
}

close_other_window() {
  [ -z "$OtherWindowPid" ] || kill "$OtherWindowPid" 2>/dev/null || true
  OtherWindowPid=
}

# answer_replace_question SAVE-CHOOSER ANSWER: GTK's own question, with
# GTK's own title and buttons.
answer_replace_question() {
  wait_for_window alert "Question"
  case $2 in
    "$IDYES") click_gtk "Question" "push button" "Replace" ;;
    "$IDNO") click_gtk "Question" "push button" "Cancel" ;;
    *) fail "the question before replacing a file is answered \$IDYES or \$IDNO, not $2" ;;
  esac
  wait_window_gone "Question"
}

# A window that takes no files says so to the drag source.
readonly NoFileDrop=refused

# ---- the key store: the registry file in the XDG config folder ---------------

KeyStoreFile="$XDG_CONFIG_HOME/kestrine/registry.reg"
KeyStoreSection='HKEY_LOCAL_MACHINE\Software\OvK\Kestrine'

# is_recent_document HOSTPATH: the desktop's recent files list the file,
# which GTK writes a moment after it is given.
is_recent_document() {
  local _
  for _ in $(seq 50); do
    grep -qF "$(file_uri "$1")" "$XDG_DATA_HOME/recently-used.xbel" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# recent_document_command HOSTPATH: the command that opens the recent file
# in each program that added it, as GTK gives it, with the file in it.
recent_document_command() {
  /usr/bin/python3 -c '
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk
info = Gtk.RecentManager.get_default().lookup_item(GLib.filename_to_uri(sys.argv[1], None))
for name in info.get_applications():
    print(info.get_application_info(name)[0])
' "$1"
}

# key_store_value NAME: a REG_DWORD as 0x..., as the Windows driver gives
# it; another value as the file holds it.
key_store_value() {
  local data
  data=$(grep -i "^\"$1\"=" "$KeyStoreFile" 2>/dev/null | tr -d '\r' | sed 's/^[^=]*=//')
  case $data in
    dword:*) printf '0x%x\n' "$((16#${data#dword:}))" ;;
    *) printf '%s\n' "$data" ;;
  esac
}

# key_store_type NAME: REG_DWORD, REG_BINARY or REG_SZ, as the file writes
# each.
key_store_type() {
  local data
  data=$(grep -i "^\"$1\"=" "$KeyStoreFile" 2>/dev/null | tr -d '\r' | sed 's/^[^=]*=//')
  case $data in
    dword:*) echo REG_DWORD ;;
    hex:*) echo REG_BINARY ;;
    '"'*) echo REG_SZ ;;
  esac
}

# set_key_store_value NAME TYPE DATA: as regedit would, while the program
# is not running; a REG_DWORD given as a number, a REG_BINARY as its bytes
# in hexadecimal (44332211).
set_key_store_value() {
  local line
  case $2 in
    REG_DWORD) line=$(printf '"%s"=dword:%08x' "$1" "$(($3))") ;;
    REG_BINARY) line="\"$1\"=hex:$(sed -E 's/(..)/\1,/g; s/,$//' <<<"$3")" ;;
    *) fail "set_key_store_value takes a REG_DWORD or a REG_BINARY, not $2" ;;
  esac
  (umask 077
   mkdir -p "$(dirname "$KeyStoreFile")"
   [ -f "$KeyStoreFile" ] ||
     printf 'REGEDIT4\n\n[%s]\n\n[%s]\n' 'HKEY_LOCAL_MACHINE\Software' \
       'HKEY_LOCAL_MACHINE\Software\OvK' >"$KeyStoreFile"
   key_store_exists || printf '\n[%s]\n' "$KeyStoreSection" >>"$KeyStoreFile"
   Section="[$KeyStoreSection]" Name="\"${1,,}\"=" Line=$line awk '
     { lower = tolower($0) }
     $0 == ENVIRON["Section"] { print; print ENVIRON["Line"]; inside = 1; next }
     /^\[/ { inside = 0 }
     inside && index(lower, ENVIRON["Name"]) == 1 { next }
     { print }' "$KeyStoreFile" >"$KeyStoreFile.new" &&
     mv "$KeyStoreFile.new" "$KeyStoreFile") || fail "could not set \"$1\" in the key store"
}

key_store_exists() { grep -qiF "[$KeyStoreSection]" "$KeyStoreFile" 2>/dev/null; }

# A folder in the store file's place: the program can neither write nor
# make it.
take_key_store_away() {
  mv "$KeyStoreFile" "$WORK/store"
  mkdir "$KeyStoreFile"
}

key_store_still_away() { [ -d "$KeyStoreFile" ]; }
