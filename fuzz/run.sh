#!/usr/bin/env bash
# Runs every harness built in a fuzzing build for a time budget, each over a
# working corpus of its own under that build (seeded from the committed
# corpus, and kept from run to run), and fails when one of them crashes.
# Usage: fuzz/run.sh BUILD_DIR SECONDS_PER_HARNESS
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)

failed=()
summary=()
for harness in "$build"/fuzz/*_fuzz; do
  [ -x "$harness" ] || continue
  name=$(basename "$harness" _fuzz)
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$source_dir/corpus/$name" ]; then
    cp -n "$source_dir/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  fi
  log="$build/$name.log"
  echo "kestrine fuzz: $name for ${seconds}s, corpus $corpus"
  "$harness" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  files=$(find "$corpus" -type f | wc -l)
  bytes=$(du -sb "$corpus" | cut -f1)
  summary+=("$name: ${runs:-?} runs, ${speed:-?} per second, corpus $files files ($bytes bytes)")
  if [ $status -ne 0 ]; then
    failed+=("$name")
    echo "kestrine fuzz: $name failed (exit $status); the end of $log:" >&2
    tail -40 "$log" >&2
  fi
done

[ ${#summary[@]} -gt 0 ] || { echo "kestrine fuzz: no harness in $build/fuzz" >&2; exit 1; }
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "kestrine fuzz: failed: ${failed[*]} (inputs kept in $build/artifacts)" >&2
  exit 1
fi
