# The windows one after the other, each pictured once it is drawn, into
# $KESTRINE_SHOTS as linux-main.png, linux-options.png, linux-about.png,
# then again with the desktop font at 16 pt as linux-main-16pt.png and so
# on.

# picture TITLE NAME: the newest window of that title, with its frame.
picture() {
  local id
  id=$(xdotool search --onlyvisible --name "^$(printf '%s' "$1" |
    sed 's/[][\.*^$]/\\&/g')\$" | tail -1)
  [ -n "$id" ] || fail "no window \"$1\" to picture"
  sleep 0.5
  import -window "$id" -frame "$KESTRINE_SHOTS/$2.png"
}

# pictures SUFFIX: the three windows of a program that has just started.
pictures() {
  picture "$Main" "linux-main$1"
  click "$Main" "push button" "Options"
  wait_window dialog "$Options"
  picture "$Options" "linux-options$1"
  click "$Options" "push button" "Quit"
  wait_gone dialog "$Options"
  click "$Main" "push button" "About"
  wait_window dialog "$About"
  picture "$About" "linux-about$1"
  press Return
  wait_gone dialog "$About"
}

start_fresh
pictures ""
click "$Main" "push button" "Quit"
expect_program_ended "after Quit"

mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-font-name=Sans 16\n' \
  >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
start_program
wait_window frame "$Main"
pictures -16pt
