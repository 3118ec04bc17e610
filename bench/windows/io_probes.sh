#!/usr/bin/env bash
# Which ways of reading and writing pay under Wine: io-probe.exe ciphers one
# file in the page cache each way, against CopyFileA of the same file, in
# the same rounds; the median of each is printed.
#   io_probes.sh WINDOWS-BUILD [MIB]
set -euo pipefail

windowsBuild=$(cd "${1:?usage: io_probes.sh WINDOWS-BUILD [MIB]}" && pwd)
mib=${2:-1024}
rounds=${KESTRINE_BENCH_ROUNDS:-3}
source=$(cd "$(dirname "$0")/../.." && pwd)
base=$windowsBuild/bench-prefix
[ -f "$base/system.reg" ] ||
    bash "$source/tests/wine/make_prefix.sh" "$base" >/dev/null

work=$(mktemp -d "$windowsBuild/io-probes.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
cleanup()
{
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
cp -a "$base" "$WINEPREFIX"

# Wine's drive Z: is the root of this machine.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
in=$work/plain.bin
out=$work/out.bin
head -c $((mib << 20)) /dev/urandom >"$in"
sync
cat "$in" >/dev/null

ways=(
    "--window 64 --buffer 256"
    "--window 64 --buffer 64"
    "--window 64 --buffer 1024"
    "--window 64 --buffer 4096"
    "--window 16 --buffer 256"
    "--window 32 --buffer 256"
    "--window 32 --buffer 256 --apart"
    "--window 256 --buffer 256"
    "--window 64 --buffer 256 --sequential"
    "--window 64 --buffer 256 --allocate"
    "--window 64 --buffer 256 --prefetch"
    "--read --buffer 256"
    "--read --buffer 1024"
    "--read --buffer 1024 --sequential"
)
declare -A times
run_one()
{
    local label=$1 output seconds
    shift
    rm -f "$out"
    sync
    output=$(wine "$@" 2>/dev/null </dev/null | tr -d '\r')
    seconds=$(sed -n 's/^seconds //p' <<<"$output")
    [ -n "$seconds" ] || { echo "$label: $output" >&2; exit 1; }
    times[$label]+=" $seconds"
}
wine "$windowsBuild/bench/copy-file.exe" >/dev/null 2>&1 </dev/null || true
for ((round = 1; round <= rounds; ++round)); do
    run_one CopyFileA "$windowsBuild/bench/copy-file.exe" "$(windows_path "$in")" "$(windows_path "$out")"
    for way in "${ways[@]}"; do
        # shellcheck disable=SC2086
        run_one "$way" "$windowsBuild/bench/io-probe.exe" "$(windows_path "$in")" "$(windows_path "$out")" $way
    done
done
rm -f "$in" "$out"

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
copy=$(median <<<"${times[CopyFileA]}")
echo "$mib MiB in the page cache, under Wine, median of $rounds rounds (s); CopyFileA $copy s"
echo "| way | seconds | / CopyFileA |"
echo "|---|---|---|"
for way in "${ways[@]}"; do
    t=$(median <<<"${times[$way]}")
    printf '| %s | %s | %s |\n' "$way" "$t" "$(awk -v a="$t" -v b="$copy" 'BEGIN { printf "%.2f", a / b }')"
done
