#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test: the normal build
# (with the window tests on Qt's offscreen platform), the same tests of the core
# under AddressSanitizer and UndefinedBehaviorSanitizer, the serial, transfer,
# download and integration tests under ThreadSanitizer, a short fault soak, a
# short run of every fuzz target, the Debian package built and checked, and
# the Windows programs built with mingw-w64 with their unit tests and
# lumora-cli.exe's tests against the simulated display run under Wine. Each
# step prints its time, and a table of them ends the run: the whole must stay
# well under 45 minutes on a 2-core machine. The sanitizer trees leave out the
# window and build only what their tests need.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

timings=()
# step NAME COMMAND...: runs one step and records how long it took.
step() {
  local name=$1; shift
  echo "== $name"
  local start=$SECONDS
  "$@"
  local took=$((SECONDS - start))
  timings+=("$(printf '%5d s  %s' "$took" "$name")")
  echo "== $name: ${took} s"
}

step "install the packages" bash scripts/install-deps.sh
step "format check" bash scripts/format-check.sh

step "build (warnings are errors)" bash scripts/build.sh default
step "tests" ctest --preset default -j"$jobs"
step "fault soak, 30 runs of lumora-cli against lumora-sim" bash scripts/soak.sh 30
step "Debian package (release build, contents, lintian, desktop entry)" bash scripts/package.sh

step "build with AddressSanitizer and UndefinedBehaviorSanitizer" bash scripts/build.sh asan
step "tests under AddressSanitizer and UndefinedBehaviorSanitizer" ctest --preset asan -j"$jobs"

step "build with ThreadSanitizer" bash scripts/build.sh tsan
step "serial, transfer, download, integration and form tests under ThreadSanitizer" bash scripts/tsan-tests.sh -j"$jobs"

step "fuzz targets (libFuzzer with the sanitizers), 20 s each" bash scripts/fuzz.sh 20

# The Windows programs, with the fonts and code-page table of the build above.
step "Windows programs (mingw-w64)" env LUMORA_HOST_BUILD=build bash scripts/build-windows.sh build-windows
step "Windows unit tests under Wine" ctest --test-dir build-windows --output-on-failure -j"$jobs" --timeout 600
# lumora-cli.exe under Wine against lumora-sim on a COM port: display commands,
# settings, flashing, a whole font run, the fault cases and the zip.
step "lumora-cli.exe under Wine against lumora-sim" bash tests/wine/run.sh build build-windows

echo "== time of each step"
printf '%s\n' "${timings[@]}"
echo "== all tests passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
