#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test: the normal build
# (with the window tests on Qt's offscreen platform), the same tests of the core
# under AddressSanitizer and UndefinedBehaviorSanitizer, the serial, transfer,
# download, integration and form tests under ThreadSanitizer, a short fault soak, a
# short run of every fuzz target, the Debian package built and checked, and
# the Windows programs built with mingw-w64 with their unit tests and
# lumora-cli.exe's and lumora.exe's tests against the simulated display run
# under Wine. The whole must stay well under 45 minutes on a 2-core machine.
#
# Three lanes. The other builds (asan, then Windows and tsan) run one after
# the other in a build lane at a lower priority, beside the normal build (asan
# needs nothing of it; the Windows build takes its font and code-page tools).
# The Windows programs' tests under Wine run in a Wine lane as soon as their
# build is there. This lane runs the other tests, each waiting for the build it
# needs: the normal tests, the soak and the package, then the asan tests, then
# the tsan tests (built last), and the fuzz targets at the end, when the other
# lanes are done: each target runs for a fixed time, so it gets the machine to
# itself for as many runs as it had before. The lanes beside this one keep
# each step's output in build-logs/KEY.log. Most test steps wait on a display's
# line (or on Wine), which leaves the processors to the builds: the tests of
# every tree run two per processor (measured on 2 processors, alone: the asan
# tests keep 75 % of them busy at 4 at a time, the tsan tests 83 %, the normal
# tests 35 %).
# Each step prints its time, and a table of them ends the run; a failed step
# (in any lane) fails the command and its log is shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
test_jobs=$((jobs * 2))
logs=$root/build-logs
rm -rf "$logs"
mkdir -p "$logs"
timings=$logs/timings

# record NAME SECONDS: one line of the table at the end.
record() {
  printf '%5d s  %s\n' "$2" "$1" >> "$timings"
  echo "== $1: $2 s"
}

# failed_tests TREE: the output of each test that failed in the tree's last
# ctest run, shown again at the very end, so that a log cut to its last lines
# still tells which check failed; then the failures' first lines alone.
failed_tests() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  echo "== output of the tests that failed ($log)"
  awk '/ Testing: / { block = ""; failed = 0 }
       { block = block $0 "\n" }
       /^Test Failed\.$/ { failed = 1 }
       / end time: / { if (failed) printf "%s", block }' "$log" > "$logs/failed-tests.txt"
  cat "$logs/failed-tests.txt"
  echo "== the failed checks"
  grep -A6 -E ': Failure$| Testing: ' "$logs/failed-tests.txt" | head -n 80 || true
}

# step [--tests TREE] NAME COMMAND...: runs one step in this lane, its output
# shown as it goes. With --tests, a failure shows the failed tests of TREE
# again at the end.
step() {
  local tree=
  if [ "$1" = --tests ]; then tree=$2; shift 2; fi
  local name=$1; shift
  echo "== $name"
  local start=$SECONDS status=0
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    if [ -n "$tree" ]; then failed_tests "$tree"; fi
    echo "== FAILED: $name" >&2
    exit "$status"
  fi
  record "$name" $((SECONDS - start))
}

# lane_step KEY COMMAND...: one step of a lane beside this one, with its
# output in build-logs/KEY.log; leaves KEY.ok (its time) or KEY.failed for
# await.
lane_step() {
  local key=$1; shift
  local start=$SECONDS
  if "$@" > "$logs/$key.log" 2>&1; then
    echo $((SECONDS - start)) > "$logs/$key.ok"
  else
    touch "$logs/$key.failed"
    return 1
  fi
}

# The sanitizer trees build only what their tests need (unity builds: each
# compiles its sources in a few large units; the normal tree compiles each
# file on its own, so a missing include still fails there). Windows comes
# before tsan: its tests under Wine are the longest chain after their build.
build_lane() {
  # The lane is a session of its own, and with the kernel's autogroups a
  # process's nice value counts only against the processes of its session:
  # the lane's session as a whole is given the lower priority too.
  echo 10 > /proc/self/autogroup 2>/dev/null || true
  lane_step asan nice -n 10 bash scripts/build.sh asan &&
  until [ -f "$logs/default.ok" ]; do sleep 2; done &&
  lane_step windows nice -n 10 env LUMORA_HOST_BUILD=build bash scripts/build-windows.sh build-windows &&
  lane_step tsan nice -n 10 bash scripts/build.sh tsan
  touch "$logs/build.done"
}

# built KEY: waits until the build lane has made KEY (true) or failed or
# ended before it (false).
built() {
  until [ -f "$logs/$1.ok" ] || [ -f "$logs/$1.failed" ] || [ -f "$logs/build.done" ]; do
    case $(ps -o stat= -p "$build_lane" 2>/dev/null) in "" | Z*) break ;; esac
    sleep 2
  done
  [ -f "$logs/$1.ok" ]
}

# The Windows programs' tests, with the fonts and code-page table of the
# normal build.
wine_lane() {
  built windows &&
  lane_step wine-unit ctest --test-dir build-windows --output-on-failure -j"$jobs" --timeout 600 &&
  # lumora-cli.exe under Wine against lumora-sim on a COM port: display
  # commands, settings, flashing, a whole font run, the fault cases and the zip.
  lane_step wine-cli bash tests/wine/run.sh build build-windows &&
  # lumora.exe under Wine, driven from outside through its window messages
  # against lumora-sim, on an X server of its own.
  lane_step wine-gui bash tests/wine/run_gui.sh build build-windows
  touch "$logs/wine.done"
}

# await LANE KEY NAME: waits for a step of the lane LANE (build or wine) and
# records its time; a failed step (or one that never ran because an
# earlier one failed) ends the command with its log.
await() {
  local lane=$1 key=$2 name=$3 pid_of=${1}_lane
  local pid=${!pid_of}
  echo "== waiting for: $name (log $logs/$key.log)"
  until [ -f "$logs/$key.ok" ] || [ -f "$logs/$key.failed" ] || [ -f "$logs/$lane.done" ]; do
    # A lane that ended without a word (killed from outside) is a failure too.
    case $(ps -o stat= -p "$pid" 2>/dev/null) in "" | Z*) break ;; esac
    sleep 2
  done
  if [ -f "$logs/$key.ok" ]; then
    record "$name (beside the tests)" "$(cat "$logs/$key.ok")"
    return 0
  fi
  if [ -f "$logs/$key.log" ]; then
    cat "$logs/$key.log"
    echo "== FAILED: $name (log $logs/$key.log)" >&2
  else
    # It never ran: show the step of its lane that failed before it.
    for failed in "$logs"/*.failed; do
      [ -f "$failed" ] || continue
      cat "${failed%.failed}.log"
      echo "== FAILED: ${failed%.failed}.log, so $name never ran" >&2
    done
    echo "== FAILED: $name did not run" >&2
  fi
  exit 1
}

step "install the packages" bash scripts/install-deps.sh
step "format check" bash scripts/format-check.sh

# The lanes run in sessions of their own, so that a failure here stops them
# with everything they started.
export -f lane_step built build_lane wine_lane
export logs jobs
setsid bash -c build_lane &
build_lane=$!
export build_lane
setsid bash -c wine_lane &
wine_lane=$!
trap 'kill -- -"$build_lane" -"$wine_lane" 2>/dev/null || true' EXIT

step "build (warnings are errors)" bash scripts/build.sh default
touch "$logs/default.ok"
step --tests build "tests" ctest --preset default -j"$test_jobs"
step "fault soak, 30 runs of lumora-cli against lumora-sim" bash scripts/soak.sh 30
step "Debian package (build of the release tree, contents, lintian, desktop entry)" bash scripts/package.sh

await build asan "build with AddressSanitizer and UndefinedBehaviorSanitizer (Clang), with the fuzz targets"
step --tests build-asan "tests under AddressSanitizer and UndefinedBehaviorSanitizer" ctest --preset asan -j"$test_jobs"
await build tsan "build with ThreadSanitizer"
step --tests build-tsan "serial, transfer, download, integration and form tests under ThreadSanitizer" \
  bash scripts/tsan-tests.sh -j"$test_jobs"
await build windows "Windows programs (mingw-w64)"
await wine wine-unit "Windows unit tests under Wine"
await wine wine-cli "lumora-cli.exe under Wine against lumora-sim"
await wine wine-gui "lumora.exe under Wine against lumora-sim (wine-gui)"
step "fuzz targets (libFuzzer with the sanitizers), 20 s each, $jobs at a time" \
  env FUZZ_JOBS="$jobs" bash scripts/fuzz.sh 20

wait "$build_lane" "$wine_lane"
echo "== time of each step (the steps beside the tests overlap the steps before them)"
cat "$timings"
echo "== all tests passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
