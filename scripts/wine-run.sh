#!/usr/bin/env bash
# Runs a Windows program under Wine, headless, in a Wine prefix of its own:
#   wine-run.sh PROGRAM.exe [ARGS...]
# The prefix lives in the build tree (LUMORA_WINEPREFIX, default: wineprefix
# beside the program's build folder, found by walking up to CMakeCache.txt), so
# tests never touch the user's ~/.wine. CMake runs the Windows test programs
# through this script (CMAKE_CROSSCOMPILING_EMULATOR). PROGRAM may also be a
# Wine command (reg).
set -euo pipefail
program=$1; shift
if [ -z "${LUMORA_WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$program")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" = / ] && dir=$(cd "$(dirname "$program")" && pwd)
  LUMORA_WINEPREFIX=$dir/wineprefix
fi
export WINEPREFIX=$LUMORA_WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Headless, unless LUMORA_WINE_DISPLAY=keep asks for the X display given
# (tests of the window, tests/winshell/run_on_x.sh).
[ "${LUMORA_WINE_DISPLAY:-}" = keep ] || unset DISPLAY
unset WAYLAND_DISPLAY
wine=wine
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Several tests may start at once: one of them makes the prefix.
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  flock -u 9
fi
exec "$wine" "$program" "$@"
