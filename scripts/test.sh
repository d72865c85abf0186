#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test: the normal build
# (with the window tests on Qt's offscreen platform), the same tests of the core
# under AddressSanitizer and UndefinedBehaviorSanitizer, the serial, transfer,
# download, integration and form tests under ThreadSanitizer, a short fault soak, a
# short run of every fuzz target, the Debian package built and checked, and
# the Windows programs built with mingw-w64 with their unit tests and
# lumora-cli.exe's and lumora.exe's tests against the simulated display run
# under Wine. The
# whole must stay well under 45 minutes on a 2-core machine.
#
# Two lanes: after the normal build, the other builds (Windows, asan, tsan) run
# one after the other beside the tests, at a lower priority, each with its own
# log in build-logs/; each test step waits for the build it needs. Most test
# steps wait on a display's line, which leaves the processors to the builds.
# Each step prints its time, and a table of them ends the run; a failed step
# (in either lane) fails the command and its log is shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
logs=$root/build-logs
rm -rf "$logs"
mkdir -p "$logs"
timings=$logs/timings

# record NAME SECONDS: one line of the table at the end.
record() {
  printf '%5d s  %s\n' "$2" "$1" >> "$timings"
  echo "== $1: $2 s"
}

# step NAME COMMAND...: runs one step in this lane, its output shown as it goes.
step() {
  local name=$1; shift
  echo "== $name"
  local start=$SECONDS
  "$@"
  record "$name" $((SECONDS - start))
}

# The build lane's steps: build_step KEY NAME COMMAND... runs the command at a
# lower priority with its output in build-logs/KEY.log, and leaves KEY.ok (its
# time) or KEY.failed for await.
build_step() {
  local key=$1 name=$2; shift 2
  local start=$SECONDS
  if nice -n 10 "$@" > "$logs/$key.log" 2>&1; then
    echo $((SECONDS - start)) > "$logs/$key.ok"
  else
    touch "$logs/$key.failed"
    return 1
  fi
}

build_lane() {
  build_step windows "Windows programs (mingw-w64)" \
    env LUMORA_HOST_BUILD=build bash scripts/build-windows.sh build-windows &&
  build_step asan "build with AddressSanitizer and UndefinedBehaviorSanitizer (Clang), with the fuzz targets" \
    bash scripts/build.sh asan &&
  build_step tsan "build with ThreadSanitizer" bash scripts/build.sh tsan
  touch "$logs/lane.done"
}

# await KEY NAME: waits for a step of the build lane and records its time; a
# failed build (or one that never ran because an earlier one failed) ends the
# command with its log.
await() {
  local key=$1 name=$2
  echo "== waiting for: $name (log $logs/$key.log)"
  until [ -f "$logs/$key.ok" ] || [ -f "$logs/$key.failed" ] || [ -f "$logs/lane.done" ]; do
    # A lane that ended without a word (killed from outside) is a failure too.
    case $(ps -o stat= -p "$lane" 2>/dev/null) in "" | Z*) break ;; esac
    sleep 2
  done
  if [ -f "$logs/$key.ok" ]; then
    record "$name (beside the tests)" "$(cat "$logs/$key.ok")"
    return 0
  fi
  if [ -f "$logs/$key.log" ]; then cat "$logs/$key.log"; fi
  echo "== FAILED: $name (log $logs/$key.log)" >&2
  exit 1
}

step "install the packages" bash scripts/install-deps.sh
step "format check" bash scripts/format-check.sh
step "build (warnings are errors)" bash scripts/build.sh default

# The build lane runs in a session of its own, so that a failure here stops it
# with everything it started.
export -f build_step build_lane
export logs
setsid bash -c build_lane &
lane=$!
trap 'kill -- -"$lane" 2>/dev/null || true' EXIT

step "tests" ctest --preset default -j"$jobs"
step "fault soak, 30 runs of lumora-cli against lumora-sim" bash scripts/soak.sh 30
step "Debian package (build of the release tree, contents, lintian, desktop entry)" bash scripts/package.sh

# The Windows programs, with the fonts and code-page table of the build above.
await windows "Windows programs (mingw-w64)"
step "Windows unit tests under Wine" ctest --test-dir build-windows --output-on-failure -j"$jobs" --timeout 600
# lumora-cli.exe under Wine against lumora-sim on a COM port: display commands,
# settings, flashing, a whole font run, the fault cases and the zip.
step "lumora-cli.exe under Wine against lumora-sim" bash tests/wine/run.sh build build-windows
# lumora.exe under Wine, driven from outside through its window messages
# against lumora-sim, on an X server of its own.
step "lumora.exe under Wine against lumora-sim (wine-gui)" bash tests/wine/run_gui.sh build build-windows

await asan "build with AddressSanitizer and UndefinedBehaviorSanitizer (Clang), with the fuzz targets"
step "tests under AddressSanitizer and UndefinedBehaviorSanitizer" ctest --preset asan -j"$jobs"
step "fuzz targets (libFuzzer with the sanitizers), 20 s each" bash scripts/fuzz.sh 20

await tsan "build with ThreadSanitizer"
step "serial, transfer, download, integration and form tests under ThreadSanitizer" bash scripts/tsan-tests.sh -j"$jobs"

wait "$lane"
echo "== time of each step (the builds beside the tests overlap the steps before them)"
cat "$timings"
echo "== all tests passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
