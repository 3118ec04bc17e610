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
# The harnesses of the source tree, not whatever an older build left.
for source in "$source_dir"/*_fuzz.cpp; do
  [ -f "$source" ] || continue
  name=$(basename "$source" _fuzz.cpp)
  harness="$build/fuzz/${name}_fuzz"
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$source_dir/corpus/$name" ]; then
    cp -n "$source_dir/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  fi
  log="$build/$name.log"
  echo "kestrine fuzz: $name for ${seconds}s, corpus $corpus"
  started=$SECONDS
  "$harness" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  status=$?
  took=$((SECONDS - started))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  files=$(find "$corpus" -type f | wc -l)
  bytes=$(du -sb "$corpus" | cut -f1)
  summary+=("$name: ${took}s, ${runs:-?} runs, ${speed:-?} per second,"\
" corpus $files files ($bytes bytes)")
  if [ $status -ne 0 ]; then
    failed+=("$name")
    echo "kestrine fuzz: $name failed (exit $status); the end of $log:" >&2
    tail -40 "$log" >&2
  fi
done

if [ ${#summary[@]} -eq 0 ]; then
  echo "kestrine fuzz: no harness in $source_dir" >&2
  exit 1
fi
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "kestrine fuzz: failed: ${failed[*]}" \
    "(the inputs are kept in $build/artifacts)" >&2
  exit 1
fi
