# What the scenarios share: starting the program, finding its windows
# through the accessibility bus, and using them with real input events.
# Sourced by session.sh with PROGRAM and WORK set.

READER=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/read_windows.py")
FILES="$WORK/files"
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p "$FILES" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
PROGRAM_PID=

Main="Kestrine by Thessik/OvK"
Options="Kestrine by Thessik/OvK [Options]"
About="Kestrine by Thessik/OvK [About]"
InFile="Kestrine by Thessik/OvK - In File"
OutFile="Kestrine by Thessik/OvK - Out File"
FirstStart='This is the first time you are using this software !\nYour own key has been created !\nYou should save it in a conf file !'

fail() {
  echo "FAILED: $*" >&2
  "${READER[@]}" windows >&2 || true
  exit 1
}
note() { echo "-- $*"; }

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
expect_program_ended() {
  for _ in $(seq 150); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || { PROGRAM_PID=; return 0; }
    sleep 0.1
  done
  fail "the program is still running: $1"
}

# has_window ROLE TITLE
has_window() { "${READER[@]}" windows | grep -qxF "$1|$2"; }

wait_window() {
  for _ in $(seq 150); do
    has_window "$1" "$2" && { sleep 0.3; return 0; }
    sleep 0.1
  done
  fail "no $1 \"$2\""
}

# Once gone, the program draws what the window uncovered before it takes
# input again: a click meanwhile would be lost.
wait_gone() {
  for _ in $(seq 150); do
    has_window "$1" "$2" || { sleep 0.3; return 0; }
    sleep 0.1
  done
  fail "the $1 \"$2\" is still open"
}

# click TITLE ROLE NAME: a real click in the middle of that control.
click() {
  local place
  place=$("${READER[@]}" find "$1" "$2" "$3") || fail "no $2 \"$3\" in \"$1\""
  # shellcheck disable=SC2086
  xdotool mousemove $place click 1
  sleep 0.3
}

press() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
type_text() { xdotool type --delay 15 -- "$1"; sleep 0.2; }

# The value of one field of the first control of that role: field 3 is the
# name, field 3 the text, field 8 the states.
control_field() {
  "${READER[@]}" show "$1" | awk -F'|' -v role="$2" -v field="$3" \
    '$1 == role { print $field; exit }'
}

# The text of the newest box, empty when none is open.
box_text() {
  has_window alert "$Main" || return 0
  "${READER[@]}" show "$Main" |
    awk -F'|' '$1 == "label" && $3 != "" { print $3; exit }'
}

# expect_box TEXT ICON: the newest window is a box with that text and icon;
# it stays open.
expect_box() {
  wait_window alert "$Main"
  local text icon
  text=$(box_text)
  icon=$("${READER[@]}" show "$Main" |
    awk -F'|' '$1 == "icon" { print $2; exit }')
  [ "$text" = "$1" ] || fail "box says \"$text\", not \"$1\""
  [ "$icon" = "$2" ] || fail "box shows the icon \"$icon\", not \"$2\""
}

# The box saying TEXT closes; another box may open after it.
wait_box_gone() {
  for _ in $(seq 150); do
    [ "$(box_text)" != "$1" ] && return 0
    sleep 0.1
  done
  fail "the box \"$1\" is still open"
}

# answer_box TEXT ICON BUTTON: checks the box, then clicks its button.
answer_box() {
  expect_box "$1" "$2"
  click "$Main" "push button" "$3"
  wait_box_gone "$1"
}

# The owner key the program keeps, as its registry file holds it.
owner_key() {
  grep -i '"Owner Key"' "$XDG_CONFIG_HOME/kestrine/registry.reg" 2>/dev/null |
    tr -d '\r'
}

# Starts the program for the first time and gets past its first box.
start_fresh() {
  start_program "$@"
  answer_box "$FirstStart" Information OK
  wait_window frame "$Main"
}

# The name of the focused control of a window, if any.
focused_control() {
  "${READER[@]}" show "$1" | awk -F'|' '$8 ~ /focused/ { print $2; exit }'
}

# No box opens within a second: a question answered No did nothing more.
expect_no_box() {
  sleep 1
  ! has_window alert "$Main" || fail "a box opened: $1"
}

# A click on the close box of a window's title bar, which the window
# manager draws at its top right corner.
click_close_box() {
  local x y width height
  read -r x y width height < <("${READER[@]}" place "$1") ||
    fail "no window \"$1\""
  xdotool mousemove $((x + width - 10)) $((y + 9)) click 1
  sleep 0.3
}
