#!/usr/bin/env bash
# Runs a window test class that reads the window through AT-SPI, as a screen
# reader does: on an X server of its own (Xvfb, on a free display number that
# it picks itself) and a session bus of its own (dbus-run-session), with Qt's
# accessibility bridge on. The test's exit code is the script's.
#   run_atspi.sh TEST_GUI CLASS [ARGS...]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb.sh"
program=$1
shift
tmp=$(mktemp -d)
xvfb=
stop() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap stop EXIT
trap "exit 143" TERM INT HUP

start_xvfb "$tmp" run_atspi

mkdir -m 0700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=xcb
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset WAYLAND_DISPLAY
# The accessibility bus starts before the window, which then finds it at once.
dbus-run-session -- bash -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null
  exec "$@"' run_atspi "$program" "$@"
