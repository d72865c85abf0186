#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in the asan tree (build-asan:
# Clang, AddressSanitizer, UndefinedBehaviorSanitizer, the same objects as the
# tests there) and runs each for SECONDS (default 30), starting from its seed
# corpus:
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Prints one line per target with its executions; exits non-zero when any
# target found a crash, a leak, a time-out or a broken property. The inputs
# that did are kept in build-asan/fuzz/findings/TARGET/, the grown corpus in
# build-asan/fuzz/corpus/TARGET/ (a later run goes on from it).
# FUZZ_JOBS=n runs n targets at a time (default 1), each for the full SECONDS;
# the test command uses 2 when nothing else needs the processors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
tree=$root/build-asan
out=$tree/fuzz

bash "$root/scripts/build.sh" asan --target fuzz-targets

if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets < "$tree/fuzz-targets.txt"; fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs_at_once=${FUZZ_JOBS:-1}
results=$out/results
rm -rf "$results"
mkdir -p "$results"

# fuzz_one TARGET: runs one target and writes its line of the summary to
# results/TARGET.ok or results/TARGET.failed.
fuzz_one() {
  local target=$1
  local corpus=$out/corpus/$target findings=$out/findings/$target log=$out/logs/$target.log
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local status=0
  # New inputs go to the first folder; the seeds are read, never changed.
  "$tree/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1 || status=$?
  local runs found result outcome=ok
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -eq 0 ] && [ "$found" -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $status, $found inputs in $findings; log $log)"
    outcome=failed
  fi
  printf '%-22s %12s executions in %ss  %s\n' "$target" "${runs:-?}" "$seconds" "$result" \
    > "$results/$target.$outcome"
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs_at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

# The summary in the targets' order; a target without a result line (its
# runner died) fails the run as well.
failed=0
for target in "${targets[@]}"; do
  if [ -f "$results/$target.ok" ]; then
    cat "$results/$target.ok"
  elif [ -f "$results/$target.failed" ]; then
    cat "$results/$target.failed"
    failed=1
  else
    printf '%-22s FAILED (no result; log %s)\n' "$target" "$out/logs/$target.log"
    failed=1
  fi
done
exit $failed
