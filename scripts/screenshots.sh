#!/usr/bin/env bash
# Draws the window's four pages in English and Chinese into
# docs/screenshots/<page>-en.png and <page>-zh.png, and a "Font Download"
# under way into font-download-en.png and -zh.png, with a running lumora-sim
# as the chosen serial port. Runs under Xvfb when xvfb-run is there, on a
# 1024 x 768 screen (a point-of-sale terminal's) with the openbox window
# manager when it is installed, so the pictures show the whole screen with
# the window's title bar; else on Qt's offscreen platform (the window alone).
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/screenshots}

if [ ! -x "$build/src/shell/lumora-screenshots" ] || [ ! -x "$build/src/sim/lumora-sim" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j2 --target lumora-screenshots lumora-sim
fi

. "$root/scripts/screenshot-sim.sh"
start_screenshot_sim "$build/src/sim/lumora-sim"

run() {
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
      wm=
      if command -v openbox >/dev/null; then
        openbox --sm-disable & wm=$!
        # The window is to be framed as it opens: wait for the manager.
        for _ in $(seq 50); do
          xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
          sleep 0.1
        done
      fi
      status=0
      "$@" || status=$?
      if [ -n "$wm" ]; then kill "$wm"; wait "$wm" 2>/dev/null || true; fi
      exit "$status"' screenshots "$@"
  else
    QT_QPA_PLATFORM=offscreen "$@"
  fi
}
for lang in en zh; do
  run "$build/src/shell/lumora-screenshots" "$out" "$lang" "$port"
done
