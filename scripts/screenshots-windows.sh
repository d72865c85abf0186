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

# The window is taller than the session's 1024 x 768 desktop: the pictures are
# taken on a larger desktop of their own. Wine maps drive Z: to the root folder.
rm -f "$out"/windows-*.png
bash "$root/tests/wine/gui_session.sh" run "$build/gui-screenshots" - -- \
  bash -c 'for lang in en zh; do
             wine explorer /desktop=lumora-screenshots,1280x1024 "$0" "Z:$1" "$lang" </dev/null
           done' "$program" "$out"
count=$(find "$out" -maxdepth 1 -name 'windows-*.png' | wc -l)
[ "$count" -eq 8 ] || { echo "screenshots-windows: $count of 8 pictures written" >&2; exit 1; }
ls "$out"/windows-*.png
