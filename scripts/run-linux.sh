#!/usr/bin/env bash
# Starts the Linux program on the user's display, with a file name passed
# on when one is given (make run FILE=path).
#   run-linux.sh PROGRAM [FILE]
set -euo pipefail

program=${1:?usage: run-linux.sh PROGRAM [FILE]}
file=${2:-}

. "$(dirname "$0")/need-display.sh"
require_display "make run" DISPLAY WAYLAND_DISPLAY
[ -x "$program" ] || { echo "kestrine: no program at $program (make linux builds it)" >&2; exit 1; }

args=()
if [ -n "$file" ]; then
  [ -e "$file" ] || echo "kestrine: note: $file does not exist yet" >&2
  # Whole and absolute, as the desktop passes a file it opens.
  args+=("$(realpath -m -- "$file")")
fi
exec "$program" "${args[@]}"
