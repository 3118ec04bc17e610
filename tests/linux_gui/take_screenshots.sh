# The windows one after the other, each pictured once it is drawn, into
# $KESTRINE_SHOTS as linux-main.png, linux-options.png, linux-about.png.

# picture TITLE NAME: the newest window of that title, with its frame.
picture() {
  local id
  id=$(xdotool search --onlyvisible --name "^$(printf '%s' "$1" |
    sed 's/[][\.*^$]/\\&/g')\$" | tail -1)
  [ -n "$id" ] || fail "no window \"$1\" to picture"
  sleep 0.5
  import -window "$id" -frame "$KESTRINE_SHOTS/$2.png"
}

start_fresh
picture "$Main" linux-main
click "$Main" "push button" "Options"
wait_window dialog "$Options"
picture "$Options" linux-options
click "$Options" "push button" "Quit"
wait_gone dialog "$Options"
click "$Main" "push button" "About"
wait_window dialog "$About"
picture "$About" linux-about
press Return
wait_gone dialog "$About"
