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
  picture "$AppCaption" "linux-main$1"
  open_options
  picture "$Options" "linux-options$1"
  close_options
  open_about
  picture "$About" "linux-about$1"
  press Return
  wait_window_gone "$About"
}

start_first_time
pictures ""
quit_program

mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-font-name=Sans 16\n' \
  >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
start_program
wait_main
pictures -16pt
