#!/usr/bin/env bash
# Runs the tests of the tsan preset and fails when ThreadSanitizer reported
# anything:
#   scripts/tsan-tests.sh [ctest args...]
# Which tests run is said once, in CMakePresets.json: the tsan build preset's
# targets (the test programs built) and the tsan test preset's label filter
# (their tests), which name the same folders of tests/.
# The preset writes every report to build-tsan/tsan-reports/, because many
# come from lumora-sim and lumora-cli, whose output a passing test never shows;
# a report from a test's own process also fails that test (halt_on_error).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
reports=$root/build-tsan/tsan-reports
rm -rf "$reports"
mkdir -p "$reports"
status=0
ctest --preset tsan "$@" || status=$?
found=$(find "$reports" -type f | sort)
if [ -n "$found" ]; then
  for f in $found; do echo "== $f"; cat "$f"; done
  echo "ThreadSanitizer reported $(echo "$found" | wc -l) time(s); the reports are in $reports"
  exit 1
fi
exit $status
