#!/usr/bin/env bash
# Runs one scenario of the Linux program on a private Xvfb display, inside
# its own D-Bus session with the accessibility bus and a small window
# manager, with private XDG folders.
#   run.sh PROGRAM SCENARIO    (a name in ../e2e/scenarios/ or scenarios/,
#                               or a script's path)
# KESTRINE_SCREEN gives the screen another size than 1024x768x24.
# KESTRINE_KEEP=1 keeps the test folder; any other value, or none, removes
# it. A failing scenario's program log is kept in KESTRINE_LOG_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
case $2 in
  */*) scenario=$(realpath "$2") ;;
  *) scenario="$here/../e2e/scenarios/$2.sh"
     [ -f "$scenario" ] || scenario="$here/scenarios/$2.sh" ;;
esac
[ -f "$scenario" ] || { echo "FAIL: no scenario \"$2\"" >&2; exit 1; }
name=$(basename "$scenario" .sh)
limit=150

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-gui.XXXXXX")
xvfb_pid=
cleanup() {
  local status=$?
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  # The log of the last run that failed; none once it passes.
  local kept="${KESTRINE_LOG_DIR:-${TMPDIR:-/tmp}}/linux_gui_$name.program.log"
  rm -f "$kept"
  if [ "$status" -ne 0 ]; then
    [ "$status" -ne 124 ] ||
      echo "FAIL: $name was stopped after ${limit}s" >&2
    if [ -s "$work/program.log" ]; then
      mkdir -p "$(dirname "$kept")"
      cp "$work/program.log" "$kept" && echo "the program's log is kept in $kept" >&2
    fi
  fi
  if [ "${KESTRINE_KEEP:-}" = 1 ]; then
    echo "kept $work" >&2
  else
    rm -rf "$work"
  fi
  exit "$status"
}
trap cleanup EXIT

# Xvfb picks a free display itself and says which.
Xvfb -displayfd 3 -screen 0 "${KESTRINE_SCREEN:-1024x768x24}" -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

# The session's daemons, and the services it starts, write to dbus.log;
# the scenario writes to the test's output, which it is given as fd 3.
timeout "$limit" dbus-run-session -- \
  bash "$here/session.sh" "$program" "$scenario" "$work" 3>&2 2>"$work/dbus.log"
