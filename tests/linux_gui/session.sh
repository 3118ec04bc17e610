#!/usr/bin/env bash
# Inside the scenario's D-Bus session: the accessibility bus, the window
# manager, then the scenario itself, with the test's output on fd 3.
#   session.sh PROGRAM SCENARIO_FILE WORK
set -euo pipefail
exec 2>&3 3>&-
here=$(cd "$(dirname "$0")" && pwd)
export PROGRAM=$1
scenario=$2
export WORK=$3

background=()
RemoveAtEnd=()
stop_background() {
  local pid
  declare -F stop_program >/dev/null && stop_program
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ "${#RemoveAtEnd[@]}" -eq 0 ] || rm -rf "${RemoveAtEnd[@]}"
}
trap stop_background EXIT

/usr/libexec/at-spi-bus-launcher --launch-immediately \
  >"$WORK/at-spi.log" 2>&1 &
background+=($!)
openbox --config-file /dev/null >"$WORK/openbox.log" 2>&1 &
background+=($!)
# On a busy machine the window manager may take its time: until it manages
# the screen, no window can be made the active one.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
export NO_AT_BRIDGE=0 GTK_A11Y=atk

# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck disable=SC1090
source "$scenario"
stop_program
echo "PASS: $(basename "$scenario" .sh)"
