#!/usr/bin/env bash
# Starts the Windows program under Wine on the user's display, with a file
# name passed on when one is given (make run-windows FILE=path).
#   run-windows.sh PROGRAM [FILE]
set -euo pipefail

exe=${1:?usage: run-windows.sh PROGRAM [FILE]}
file=${2:-}

. "$(dirname "$0")/need-display.sh"
require_display "make run-windows" DISPLAY
[ -f "$exe" ] || { echo "kestrine: no program at $exe (make windows builds it)" >&2; exit 1; }
command -v wine >/dev/null || { echo "kestrine: wine is not installed (make deps installs it)" >&2; exit 1; }

# A new prefix must not stop to offer the Mono and Gecko installers.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export WINEDEBUG=${WINEDEBUG:--all}

args=()
if [ -n "$file" ]; then
  [ -e "$file" ] || echo "kestrine: note: $file does not exist yet" >&2
  args+=("$(winepath -w "$file")")
fi
exec wine "$exe" "${args[@]}"
