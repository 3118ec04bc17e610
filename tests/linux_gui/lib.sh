# The Linux program's driver for the shared steps (tests/e2e/steps.sh):
# starting the program, finding its windows through the accessibility bus,
# and using them with real input events. A window is named by its title,
# or as "#N" by its template's number; a control by its number. The GTK
# display gives both as accessible ids. Sourced by session.sh with PROGRAM
# and WORK set.

READER=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/read_windows.py")
FILES="$WORK/files"
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p "$FILES" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
PROGRAM_PID=
Found=
BoxText=

fail() {
  echo "FAILED: $*" >&2
  "${READER[@]}" windows >&2 || true
  exit 1
}
note() { echo "-- $*"; }

# shellcheck source=../e2e/steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/steps.sh"

# The main window whatever its caption shows, as while it works.
Main="#$IDD_MAIN"

start_program() {
  (cd "$FILES" && exec "$PROGRAM" "$@") >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
}

stop_program() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    kill "$PROGRAM_PID"
  fi
  PROGRAM_PID=
}

# Waits up to 15 s for the program to end by itself.
wait_program_ended() {
  for _ in $(seq 150); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || { PROGRAM_PID=; return 0; }
    sleep 0.1
  done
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
type_text() { xdotool type --delay 15 -- "$1"; sleep 0.2; }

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

expect_box() {
  wait_for_window alert "$AppCaption"
  local text icon
  BoxText=$(one_line "$1")
  text=$(box_text)
  icon=$("${READER[@]}" show "$AppCaption" |
    awk -F'|' '$1 == "icon" { print $2; exit }')
  [ "$text" = "$BoxText" ] || fail "box says \"$text\", not \"$BoxText\""
  [ "${icon,,}" = "${2,,}" ] || fail "box shows the icon \"$icon\", not \"$2\""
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
