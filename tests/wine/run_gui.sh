#!/usr/bin/env bash
# The window's tests under Wine (label wine-gui): configures the Linux build
# tree with the Windows build tree whose lumora.exe they drive, builds the
# tests' Linux side, and runs them in the window's Wine session (an X server
# of its own, ended with the session; gui_session.sh).
#   tests/wine/run_gui.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR [ctest args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
linux=$(realpath "$1")
windows=$(realpath "$2")
shift 2
cmake "$linux" -DLUMORA_WINDOWS_BUILD_DIR="$windows" >"$linux/wine.configure.log" 2>&1 ||
  { cat "$linux/wine.configure.log"; exit 1; }
cmake --build "$linux" -j"$(nproc)" --target test_wine_window lumora_pty_modem_lines lumora-sim
bash "$here/gui_session.sh" run "$linux/tests/wine/gui-session" \
  "$linux/tests/wine/liblumora_pty_modem_lines.so" -- \
  ctest --test-dir "$linux" -L '^wine-gui$' --output-on-failure --timeout 600 "$@"
