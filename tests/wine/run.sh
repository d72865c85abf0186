#!/usr/bin/env bash
# The tests under Wine (label wine): configures the Linux build tree with the
# Windows build tree whose programs they run, builds the test driver and the
# preload library, and runs them (a Wine session of their own is set up first).
#   tests/wine/run.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
cmake "$linux" -DLUMORA_WINDOWS_BUILD_DIR="$windows" >"$linux/wine.configure.log" 2>&1 ||
  { cat "$linux/wine.configure.log"; exit 1; }
cmake --build "$linux" -j"$(nproc)" --target test_wine lumora_pty_modem_lines
ctest --test-dir "$linux" -L '^wine$' --output-on-failure --timeout 600
