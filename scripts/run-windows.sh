#!/usr/bin/env bash
# Starts the Windows program under Wine on the user's display, with a file
# name passed on when one is given (make run FILE=path).
#   run-windows.sh PROGRAM [FILE]
set -euo pipefail

exe=${1:?usage: run-windows.sh PROGRAM [FILE]}
file=${2:-}

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
kestrine: there is no display to show the program on (DISPLAY is not set).
  On a desktop, run make run from a terminal of that desktop.
  Over ssh, connect with X forwarding (ssh -X) so that DISPLAY is set.
  Without any display, give it a virtual one:  xvfb-run -a make run
TEXT
  exit 1
fi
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
