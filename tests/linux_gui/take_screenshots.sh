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

start_first_time
picture "$AppCaption" linux-main
open_options
picture "$Options" linux-options
close_options
open_about
picture "$About" linux-about
press Return
wait_window_gone "$About"
