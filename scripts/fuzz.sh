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
failed=0
for target in "${targets[@]}"; do
  corpus=$out/corpus/$target findings=$out/findings/$target log=$out/logs/$target.log
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  status=0
  # New inputs go to the first folder; the seeds are read, never changed.
  "$tree/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -eq 0 ] && [ "$found" -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $status, $found inputs in $findings; log $log)"
    failed=1
  fi
  printf '%-22s %12s executions in %ss  %s\n' "$target" "${runs:-?}" "$seconds" "$result"
done
exit $failed
