#!/usr/bin/env bash
# Takes a picture of each of the program's windows under Wine, for the
# README: main.png, options.png and about.png; given a DPI, at that scale
# (Wine's LogPixels), as main-DPIdpi.png and so on.
#   screenshots.sh PROGRAM OUTPUT-FOLDER [DPI]
# KESTRINE_NAMES names the texts and control numbers the build wrote.
set -euo pipefail

exe=$(realpath "${1:?usage: screenshots.sh PROGRAM OUTPUT-FOLDER}")
out=$(realpath -m "${2:?usage: screenshots.sh PROGRAM OUTPUT-FOLDER}")
here=$(dirname "$(realpath "$0")")
dpi=${3:-}
suffix=${dpi:+-${dpi}dpi}
mkdir -p "$out"

# A prefix of its own, made here and removed at the end.
PrefixFolder=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-shots.XXXXXX")
wine_test_extra_cleanup() { rm -rf "$PrefixFolder"; }
bash "$here/make_prefix.sh" "$PrefixFolder/prefix" >/dev/null ||
  { rm -rf "$PrefixFolder"; exit 1; }
if [ -n "$dpi" ]; then
  # The larger windows get the whole screen as their desktop.
  WINEPREFIX=$PrefixFolder/prefix WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\Explorer\Desktops' \
    /v Default /d 1024x768 /f >/dev/null 2>&1 </dev/null
  WINEPREFIX=$PrefixFolder/prefix WINEDEBUG=-all bash "$here/set_dpi.sh" "$dpi" ||
    { rm -rf "$PrefixFolder"; exit 1; }
fi

export KESTRINE_EXE=$exe
export KESTRINE_INSPECTOR=$(dirname "$exe")/kestrine-inspector.exe
export KESTRINE_WINE_BASE=$PrefixFolder/prefix
. "$here/lib.sh"
wine_test_begin

desktop=$(xdotool search --name 'Wine desktop' | head -n 1)
# The pointer waits in the desktop's corner, off every window.
parking=${dpi:+1014 758}
parking=${parking:-790 590}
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
xdotool mousemove $parking
shoot "$Main" "$out/main$suffix.png"

open_options
xdotool mousemove $parking
shoot "$Options" "$out/options$suffix.png"
close_options

open_about
xdotool mousemove $parking
shoot "$About" "$out/about$suffix.png"
close_about

quit_program
