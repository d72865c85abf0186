#!/usr/bin/env bash
# Runs a Windows test program that makes windows under Wine on an X server of
# its own (Xvfb, through xvfb-run), in a virtual desktop given to this program
# alone: without one, every hide or destroy of a top-level window waits about
# 2 s for a window manager that Xvfb does not have. The program's exit code
# is the script's.
#   run_on_x.sh PROGRAM.exe [ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "$1")
shift
name=$(basename "$program")
# wine-run.sh finds the build tree's prefix from the folder it starts in.
cd "$(dirname "$program")"
wine_run() { bash "$root/scripts/wine-run.sh" "$@"; }
wine_run reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\Explorer" /v Desktop /d "$name" /f >/dev/null 2>&1
wine_run reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$name" /d 1024x768 /f >/dev/null 2>&1
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  env LUMORA_WINE_DISPLAY=keep bash "$root/scripts/wine-run.sh" "$program" "$@"
