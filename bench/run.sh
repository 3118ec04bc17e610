#!/usr/bin/env bash
# Runs the benchmarks: the Linux program's (the transform, then 1 GiB and 5 GiB
# files ciphered with the body's workers and on one thread, fresh and over
# an existing output, against cp; the files live in the build folder), a
# small file per call against age (bench/small_file.sh), then the Windows
# program's under Wine (bench/windows/wine_bench.sh).
#   run.sh [LINUX-BUILD] [ARGUMENTS...]
# Further arguments go to the Linux benchmark program (--cold-memory,
# --files-only); KESTRINE_BENCH_FILE_MIB=1024 or 5120 runs one size only,
# KESTRINE_BENCH_SCALING=1 adds rounds of 1, 2, 4 and 8 workers.
# KESTRINE_WINDOWS_BUILD names the Windows build (build/windows); set it
# empty to skip the Wine part. KESTRINE_BENCH_PROBES=1 adds the probes of
# the ways of reading and writing under Wine (bench/windows/io_probes.sh).
set -euo pipefail
build=${1:-build/linux}
windowsBuild=${KESTRINE_WINDOWS_BUILD-build/windows}
"$build/bench/kestrine_bench" --folder "$build/bench-data" \
    --program "$build/kestrine" "${@:2}"
echo
echo "== a small file per call, against age"
bash "$(dirname "$0")/small_file.sh" "$build/kestrine"
if [ -n "$windowsBuild" ]; then
    echo
    echo "== the Windows program under Wine"
    KESTRINE_LINUX_CIPHER=$build/tests/wine/linux_cipher \
        KESTRINE_BENCH_BACKER=$build/bench/kestrine_bench \
        bash "$(dirname "$0")/windows/wine_bench.sh" "$windowsBuild"
    if [ "${KESTRINE_BENCH_PROBES:-0}" = 1 ]; then
        echo
        echo "== ways of reading and writing under Wine"
        bash "$(dirname "$0")/windows/io_probes.sh" "$windowsBuild"
    fi
fi
