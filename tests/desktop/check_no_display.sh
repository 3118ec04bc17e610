#!/usr/bin/env bash
# The Linux program started where no display can be opened (a terminal
# without DISPLAY or WAYLAND_DISPLAY, a service): it says once that it
# needs a display, ends with a failure, and touches nothing of its own: no
# key store, no lock beside it.
set -euo pipefail
program=${1:?the Linux program}
names=${2:?names.sh, with the texts of the program}
# shellcheck source=/dev/null
source "$names"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 0700 "$home/runtime"

status=0
env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/runtime" "$program" "$home/some file" \
    >"$home/out" 2>"$home/err" </dev/null || status=$?

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" -ne 0 ] || fail "ended with 0"
newline=$'\n'
[ "$(cat "$home/err")" = "${TextNoDisplay%"$newline"}" ] ||
    fail "said on its standard error: $(cat "$home/err")"
[ ! -s "$home/out" ] || fail "said on its standard output: $(cat "$home/out")"
[ ! -e "$home/config" ] || fail "made its folder: $(find "$home/config")"
[ -z "$(ls -A "$home/runtime")" ] || fail "left in the runtime folder: $(ls -A "$home/runtime")"
[ "$failures" -eq 0 ] && echo "all passed"
exit "$failures"
