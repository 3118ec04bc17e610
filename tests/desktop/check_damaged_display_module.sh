#!/usr/bin/env bash
# The Linux program started for a window with something other than its
# display module at the module's name: a pipe, a folder, an empty file, the
# module cut short at a few lengths, a file that is no module, and the
# module without its entry. Each time it says it cannot load the part that
# shows its windows, and why, and ends with status 1 at once: no hang, no
# signal, nothing of its own touched. The whole module, as a control, loads
# and finds no display.
set -euo pipefail
program=${1:?the Linux program}
module=${2:?the display module}
names=${3:?names.sh, with the texts of the program}
# shellcheck source=/dev/null
source "$names"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/home"
cp "$program" "$work/bin/kestrine"
at=$work/bin/kestrine-display.so
size=$(stat -c %s "$module")

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The module's name given one of the shapes below.
put() {
    rm -rf "$at"
    case $1 in
    pipe) mkfifo "$at" ;;
    folder) mkdir "$at" ;;
    empty) : >"$at" ;;
    cut-*) head -c "${1#cut-}" "$module" >"$at" ;;
    text) { yes 'not a module' || true; } | head -c 65536 >"$at" ;;
    no-entry) perl -0777 -pe 's/StartGtkDisplay/StartGtkDisplaX/g' "$module" >"$at" ;;
    whole) cp "$module" "$at" ;;
    esac
}

# The program without a display, its output in $work/err.
run() {
    status=0
    env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
        timeout -s KILL 10 "$work/bin/kestrine" "$work/some file" \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
}

# Each shape, and the reason told for it (a pattern).
cases=(
    "pipe|it is not a plain file"
    "folder|it is not a plain file"
    "empty|it is cut short"
    "cut-32|it is cut short"
    "cut-64|it is cut short"
    "cut-4096|it is cut short"
    "cut-$((size / 2))|it is cut short"
    "cut-$((size - 1))|it is cut short"
    "text|it is not a module"
    "no-entry|*StartGtkDisplay*"
)
for case in "${cases[@]}"; do
    shape=${case%%|*}
    reason=${case#*|}
    put "$shape"
    run
    said=$(cat "$work/err")
    [ "$status" -eq 1 ] || fail "$shape: ended with $status, not 1 (137 is a hang, above 128 a signal): $said"
    # The reason, left unquoted, is matched as a pattern.
    # shellcheck disable=SC2027
    [[ $said == "$TextNoDisplayModule$at: "$reason" !" ]] ||
        fail "$shape: said on its standard error: $said"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$shape: said more than one line: $said"
    [ ! -s "$work/out" ] || fail "$shape: said on its standard output: $(cat "$work/out")"
    [ ! -e "$work/home/config" ] || fail "$shape: made its folder"
done

put whole
run
newline=$'\n'
if [ "$status" -ne 1 ] || [ "$(cat "$work/err")" != "${TextNoDisplay%"$newline"}" ]; then
    fail "the whole module: ended with $status and said: $(cat "$work/err")"
fi

[ "$failures" -eq 0 ] && echo "all passed"
exit "$failures"
