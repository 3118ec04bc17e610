#!/usr/bin/env bash
# Runs one conformance program under Wine, headless, in a fresh copy of the
# prepared prefix, and passes on its output and exit code.
#   run_wine.sh PROGRAM.exe PREFIX
set -euo pipefail
exe=${1:?usage: run_wine.sh PROGRAM.exe PREFIX}
base=${2:?usage: run_wine.sh PROGRAM.exe PREFIX}
[ -f "$exe" ] || { echo "FAIL: no $exe (make windows builds it)" >&2; exit 1; }
[ -f "$base/system.reg" ] || { echo "FAIL: no prepared Wine prefix at $base" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-conformance.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine leaves some checks to Unix, which root passes (known_differences.h).
if [ "$(id -u)" -eq 0 ]; then export KESTRINE_WINE_AS_ROOT=1; fi
end() {
    wineserver -k >/dev/null 2>&1 || true
    timeout 10 wineserver -w >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap end EXIT
cp -a "$base" "$WINEPREFIX"
cp "$exe" "$work/"
status=0
timeout 150 wine "$work/$(basename "$exe")" </dev/null | tr -d '\r' || status=$?
exit "$status"
