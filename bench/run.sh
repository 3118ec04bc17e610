#!/usr/bin/env bash
# Runs the benchmarks: the Linux program's (the transform and a 1 GiB file
# against cp; its test file lives in the build folder), then the Windows
# program's under Wine (bench/windows/wine_bench.sh).
#   run.sh [LINUX-BUILD] [ARGUMENTS...]
# Further arguments go to the Linux benchmark program (--cold-memory).
# KESTRINE_WINDOWS_BUILD names the Windows build (build/windows); set it
# empty to skip the Wine part.
set -euo pipefail
build=${1:-build/linux}
windowsBuild=${KESTRINE_WINDOWS_BUILD-build/windows}
"$build/bench/kestrine_bench" --folder "$build/bench-data" "${@:2}"
if [ -n "$windowsBuild" ]; then
    echo
    echo "== the Windows program under Wine"
    bash "$(dirname "$0")/windows/wine_bench.sh" "$windowsBuild"
fi
