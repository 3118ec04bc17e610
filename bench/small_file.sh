#!/usr/bin/env bash
# A small file ciphered by one call of the program, as a user or a script
# runs it, started and ended, against age ciphering the same file to a
# recipient: a run of each in turn, so that a drift of the machine's speed
# falls on both, then the median of each and of the pairs' ratios.
#   small_file.sh PROGRAM [RUNS]
# The key store is a fresh one in the bench's folder, made by a first run
# that is not timed: every timed run reads it and writes its new seeds.
set -euo pipefail
program=$(realpath "${1:?usage: small_file.sh PROGRAM [RUNS]}")
runs=${2:-41}
if ! command -v age >/dev/null || ! command -v age-keygen >/dev/null; then
    echo "age is not installed (scripts/install-deps.sh test): skipped"
    exit 0
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/kestrine-small-file.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder"
export XDG_CONFIG_HOME=$folder/config LC_ALL=C
head -c 4096 /dev/urandom >small
age-keygen -o age-key 2>/dev/null
recipient=$(age-keygen -y age-key)

# Microseconds from the start of the command to its end, read from the
# shell's own clock: no process is started to read it.
elapsed() {
    local start=$EPOCHREALTIME end
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    echo $((${end/./} - ${start/./}))
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

"$program" --cipher small 2>/dev/null # the first start
age -r "$recipient" -o small.age small
kestrine=() others=() ratios=()
for _ in $(seq "$runs"); do
    k=$(elapsed "$program" --cipher small)
    a=$(elapsed age -r "$recipient" -o small.age small)
    kestrine+=("$k") others+=("$a")
    ratios+=("$(awk -v k="$k" -v a="$a" 'BEGIN {printf "%.3f", k / a}')")
done
printf '%-44s %8s us\n' "kestrine --cipher, 4 KiB, median of $runs" "$(median "${kestrine[@]}")"
printf '%-44s %8s us\n' "age -r, the same file, median of $runs" "$(median "${others[@]}")"
printf '%-44s %8s\n' "kestrine / age, median of the pairs" "$(median "${ratios[@]}")"
