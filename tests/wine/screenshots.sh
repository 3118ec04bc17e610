#!/usr/bin/env bash
# Takes a picture of each of the program's windows under Wine, for the
# README: main.png, options.png and about.png.
#   screenshots.sh PROGRAM OUTPUT-FOLDER
# KESTRINE_NAMES names the texts and control numbers the build wrote.
set -euo pipefail

exe=$(realpath "${1:?usage: screenshots.sh PROGRAM OUTPUT-FOLDER}")
out=$(realpath -m "${2:?usage: screenshots.sh PROGRAM OUTPUT-FOLDER}")
here=$(dirname "$(realpath "$0")")
mkdir -p "$out"

# A prefix of its own, made here and removed at the end.
PrefixFolder=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-shots.XXXXXX")
wine_test_extra_cleanup() { rm -rf "$PrefixFolder"; }
bash "$here/make_prefix.sh" "$PrefixFolder/prefix" >/dev/null ||
  { rm -rf "$PrefixFolder"; exit 1; }

export KESTRINE_EXE=$exe
export KESTRINE_INSPECTOR=$(dirname "$exe")/kestrine-inspector.exe
export KESTRINE_WINE_BASE=$PrefixFolder/prefix
. "$here/lib.sh"
wine_test_begin

desktop=$(xdotool search --name 'Wine desktop' | head -n 1)
[ -n "$desktop" ] || fail "no Wine desktop window on the display"

# shoot WINDOW FILE: the window's rectangle, cut out of the desktop.
shoot()
{
    local rect left top right bottom
    refresh
    rect=$(field_of "$(lines_where window "hwnd=$1")" rect) || fail "no window $1"
    IFS=, read -r left top right bottom <<<"$rect"
    # Let the window finish painting before the picture is taken.
    sleep 0.5
    import -window "$desktop" -crop "$((right - left))x$((bottom - top))+$left+$top" \
        +repage "$2"
    echo "wrote $2"
}

make_file "$(host_path "$Files\\old report.txt")" 100
start_first_time
type_into "$Main" "$IDC_MAIN_FILENAME" "$Files\\old report.txt"
xdotool mousemove 790 590
shoot "$Main" "$out/main.png"

open_options
xdotool mousemove 790 590
shoot "$Options" "$out/options.png"
close_options

open_about
xdotool mousemove 790 590
shoot "$About" "$out/about.png"
close_about

quit_program
