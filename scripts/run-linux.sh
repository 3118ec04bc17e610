#!/usr/bin/env bash
# Starts the Linux program on the user's display, with a file name passed
# on when one is given (make run FILE=path).
#   run-linux.sh PROGRAM [FILE]
set -euo pipefail

program=${1:?usage: run-linux.sh PROGRAM [FILE]}
file=${2:-}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
kestrine: there is no display to show the program on (neither DISPLAY nor
WAYLAND_DISPLAY is set).
  On a desktop, run make run from a terminal of that desktop.
  Over ssh, connect with X forwarding (ssh -X) so that DISPLAY is set.
  Without any display, give it a virtual one:  xvfb-run -a make run
TEXT
  exit 1
fi
[ -x "$program" ] || { echo "kestrine: no program at $program (make linux builds it)" >&2; exit 1; }

args=()
if [ -n "$file" ]; then
  [ -e "$file" ] || echo "kestrine: note: $file does not exist yet" >&2
  # Whole and absolute, as the desktop passes a file it opens.
  args+=("$(realpath -m -- "$file")")
fi
exec "$program" "${args[@]}"
