#!/usr/bin/env bash
# Draws the Win32 window's four pages in English and Chinese under Wine into
# docs/screenshots/windows-<page>-en.png and -zh.png, on a 1024 x 768 virtual
# desktop (a point-of-sale terminal's screen), the window's title bar
# included, with the preview's strip opened by hand (windows-preview-opened-*)
# and, when the Linux build tree has lumora-sim and the session's
# pseudo-terminal helper (tests/wine/run_gui.sh builds it), a "Font Download"
# under way against lumora-sim on COM9 (windows-font-download-*). Runs in the
# Wine session of the window's tests (tests/wine/gui_session.sh: Xvfb, a
# virtual desktop, 96 pixels per inch, Tahoma and the CJK faces a Chinese
# Windows names).
#   scripts/screenshots-windows.sh [WINDOWS_BUILD_DIR] [OUT_DIR] [LINUX_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
out=${2:-$root/docs/screenshots}
linux=${3:-$root/build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
mkdir -p "$out"
out=$(realpath "$out")

program=$build/src/winshell/lumora-screenshots.exe
[ -f "$program" ] || bash "$root/scripts/build-windows.sh" "$build"

session=$build/gui-screenshots
sim=$linux/src/sim/lumora-sim
preload=$linux/tests/wine/liblumora_pty_modem_lines.so
. "$root/scripts/screenshot-sim.sh"
port=
expected=10
if [ -x "$sim" ] && [ -f "$preload" ]; then
  start_screenshot_sim "$sim"
  mkdir -p "$session"
  ln -sfn "$port" "$session/com9"
  expected=12
else
  preload=-
  echo "screenshots-windows: no lumora-sim and pseudo-terminal helper in $linux:" \
    "no picture of a transfer" >&2
fi

# Wine maps drive Z: to the root folder.
rm -f "$out"/windows-*.png
bash "$root/tests/wine/gui_session.sh" run "$session" "$preload" -- \
  bash -c 'for lang in en zh; do
             LD_PRELOAD=$LUMORA_WINE_PRELOAD wine explorer /desktop=lumora-screenshots,1024x768 \
               "$0" "Z:$1" "$lang" ${2:+COM9} </dev/null
           done' "$program" "$out" "$port"
count=$(find "$out" -maxdepth 1 -name 'windows-*.png' | wc -l)
[ "$count" -eq "$expected" ] ||
  { echo "screenshots-windows: $count of $expected pictures written" >&2; exit 1; }
ls "$out"/windows-*.png
