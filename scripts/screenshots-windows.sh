#!/usr/bin/env bash
# Draws the Win32 window's four pages in English and Chinese under Wine into
# docs/screenshots/windows-<page>-en.png and -zh.png, in the Wine session of
# the window's tests (tests/wine/gui_session.sh: Xvfb, a virtual desktop,
# 96 pixels per inch, Tahoma and the CJK faces a Chinese Windows names).
#   scripts/screenshots-windows.sh [WINDOWS_BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
out=${2:-$root/docs/screenshots}
case "$build" in /*) ;; *) build=$root/$build ;; esac
mkdir -p "$out"
out=$(realpath "$out")

program=$build/src/winshell/lumora-screenshots.exe
[ -f "$program" ] || bash "$root/scripts/build-windows.sh" "$build"

# Wine maps drive Z: to the root folder.
bash "$root/tests/wine/gui_session.sh" run "$build/gui-screenshots" - -- \
  bash -c 'for lang in en zh; do wine "$0" "Z:$1" "$lang" </dev/null | tr -d "\r"; done' \
  "$program" "$out"
