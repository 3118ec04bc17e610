#!/usr/bin/env bash
# Runs one scenario of the Linux program on a private Xvfb display, inside
# its own D-Bus session with the accessibility bus and a small window
# manager, with private XDG folders.
#   run.sh PROGRAM SCENARIO    (a name in scenarios/, or a script's path)
# KESTRINE_SCREEN gives the screen another size than 1024x768x24.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
case $2 in
  */*) scenario=$(realpath "$2") ;;
  *) scenario="$here/scenarios/$2.sh" ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-gui.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -z "${KESTRINE_KEEP:-}" ]; then rm -rf "$work"; else echo "kept $work"; fi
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
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

timeout 150 dbus-run-session -- \
  bash "$here/session.sh" "$program" "$scenario" "$work"
