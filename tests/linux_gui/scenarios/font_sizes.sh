# The three windows follow the desktop's font size, as on Windows they
# follow its DPI: at the default size, 16 pt and 24 pt the dialog units
# grow with the font, and no text is cut and no control covers another.
# Needs a screen large enough for 24 pt (KESTRINE_SCREEN, see CMakeLists).

ACCESSIBILITY=(/usr/bin/python3 "$(dirname "${READER[1]}")/read_accessibility.py")

# desktop_font SIZE: the desktop's font from the next start on; none for
# GTK's own default, 10 pt.
desktop_font() {
  mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
  if [ -n "$1" ]; then
    printf '[Settings]\ngtk-font-name=Sans %s\n' "$1" \
      >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
  else
    rm -f "$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
  fi
}

# The width and height of a window's own area, the template's size.
area_size() {
  "${READER[@]}" show "$1" | awk -F'|' 'NR == 1 { print $6, $7 }'
}

expect_laid_out() {
  local problems
  problems=$("${ACCESSIBILITY[@]}" layout "$1") ||
    fail "at ${2:-the default size}, in \"$1\": $problems"
}

# expect_scaled NAME WINDOW SIZE: the window's area is SIZE/10 times its
# area at the default size, within an eighth.
expect_scaled() {
  local width height base_width base_height
  read -r width height < <(area_size "$2")
  read -r base_width base_height <<<"${base[$1]}"
  awk -v w="$width" -v h="$height" -v bw="$base_width" -v bh="$base_height" \
    -v s="$3" 'BEGIN { r = s / 10; exit !(w >= bw * r * 0.875 && \
      w <= bw * r * 1.125 && h >= bh * r * 0.875 && h <= bh * r * 1.125) }' ||
    fail "at $3 pt $1 is ${width}x$height, at 10 pt ${base[$1]}"
}

declare -A base
for size in "" 16 24; do
  note "the desktop font at ${size:-its default} pt"
  desktop_font "$size"
  if [ -z "$size" ]; then
    start_first_time
  else
    start_program
    wait_main
  fi
  for window in Main Options About; do
    case $window in
      Main) shown=$Main ;;
      Options) open_options; shown=$Options ;;
      About) open_about; shown=$About ;;
    esac
    expect_laid_out "$shown" "$size"
    note "$window: $(area_size "$shown" | tr ' ' x)"
    if [ -z "$size" ]; then
      base[$window]=$(area_size "$shown")
    else
      expect_scaled "$window" "$shown" "$size"
    fi
    case $window in
      Options) close_options ;;
      About) close_about ;;
    esac
  done
  quit_program
done
