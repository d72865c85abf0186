#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test: the normal build
# (with the window tests on Qt's offscreen platform), the same tests of the core
# under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of every
# fuzz target, and the Win32 serial backend compiled with the mingw-w64 cross
# compiler.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

bash scripts/install-deps.sh

echo "== format check"
bash scripts/format-check.sh

echo "== build (warnings are errors)"
bash scripts/build.sh build -DLUMORA_WERROR=ON
echo "== tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DLUMORA_WERROR=ON -DLUMORA_SANITIZE=ON -DLUMORA_BUILD_GUI=OFF
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600 -LE gui

echo "== fuzz targets (libFuzzer with the sanitizers), 20 s each"
bash scripts/fuzz.sh 20

if [ -x scripts/cross-win32.sh ]; then
  echo "== Win32 serial backend, cross-compiled with mingw-w64"
  bash scripts/cross-win32.sh
fi
echo "== all tests passed"
