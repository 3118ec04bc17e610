#!/usr/bin/env bash
# Runs the benchmarks; the 1 GiB test file lives in the build folder. Further
# arguments go to the benchmark program (--cold-memory).
set -euo pipefail
build=${1:-build/linux}
"$build/bench/kestrine_bench" --folder "$build/bench-data" "${@:2}"
