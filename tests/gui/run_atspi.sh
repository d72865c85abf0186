#!/usr/bin/env bash
# Runs a window test class that reads the window through AT-SPI, as a screen
# reader does: on an X server of its own (Xvfb, on a free display number that
# it picks itself) and a session bus of its own (dbus-run-session), with Qt's
# accessibility bridge on. The test's exit code is the script's.
#   run_atspi.sh TEST_GUI CLASS [ARGS...]
set -euo pipefail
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

# A screen with room for the window and its preview strip.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" </dev/null \
  >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
number=
for _ in $(seq 300); do
  number=$(cat "$tmp/display")
  [ -n "$number" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -n "$number" ] || { cat "$tmp/xvfb.log"; echo "run_atspi: Xvfb did not start" >&2; exit 1; }

mkdir -m 0700 "$tmp/runtime"
export DISPLAY=:$number XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=xcb
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset WAYLAND_DISPLAY
# The accessibility bus starts before the window, which then finds it at once.
dbus-run-session -- bash -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null
  exec "$@"' run_atspi "$program" "$@"
