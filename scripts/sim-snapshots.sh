#!/usr/bin/env bash
# Makes the pictures of the README's font section (docs/sim-snapshot/): a
# "Font Download" into lumora-sim, then Greek text in CP737 and Russian text
# in CP866, each screen saved as the simulated display draws it from the font
# sets in its flash.
#
#   scripts/sim-snapshots.sh [BUILD_DIR]     (default: build)
#
# Needs lumora-sim and lumora-cli built in BUILD_DIR (scripts/build.sh).
# Writes docs/sim-snapshot/greek-cp737.png and docs/sim-snapshot/cyrillic-cp866.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
sim_bin="$build/src/sim/lumora-sim"
cli_bin="$build/src/cli/lumora-cli"
for bin in "$sim_bin" "$cli_bin"; do
  if [ ! -x "$bin" ]; then
    echo "sim-snapshots: $bin is missing; build first (scripts/build.sh $build)" >&2
    exit 1
  fi
done
out_dir="$root/docs/sim-snapshot"
mkdir -p "$out_dir"

work=$(mktemp -d)
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Both ends with the built-in keys; no pause in the receive watch, so the
# font run takes its least time. No one's own lumora.json is read.
export XDG_CONFIG_HOME="$work"
echo '{"watch_pause_ms": 0}' >"$work/tool.json"
state="$work/state.json"
picture="$work/screen.png"

"$sim_bin" --config "$work/tool.json" --state "$state" --snapshot "$picture" \
  >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 100); do
  [ -s "$work/sim.out" ] && break
  sleep 0.1
done
port=$(head -n 1 "$work/sim.out")
if [ -z "$port" ]; then
  echo "sim-snapshots: lumora-sim did not start:" >&2
  cat "$work/sim.err" >&2
  exit 1
fi

cli() { "$cli_bin" --port "$port" --config "$work/tool.json" "$@"; }

# Waits until the picture shows a screen whose first line starts with $1.
wait_picture() {
  local expected="\"$1"
  for _ in $(seq 300); do
    if grep -qF "$expected" "$state" && grep -q '"snapshot_current": true' "$state"; then
      return 0
    fi
    sleep 0.1
  done
  echo "sim-snapshots: the display never showed \"$1\"" >&2
  return 1
}

# show INTERCHAR CODEPAGE LINE1 LINE2 FILE
show() {
  cli charset --interchar "$1" --codepage "$2" >/dev/null
  cli clear >/dev/null
  cli text --codepage "$2" --at 1 1 "$3" >/dev/null
  cli text --codepage "$2" --at 2 1 "$4" >/dev/null
  wait_picture "$3"
  cp "$picture" "$out_dir/$5"
  echo "sim-snapshots: wrote docs/sim-snapshot/$5"
}

echo "sim-snapshots: writing every font set into the simulated display (about a minute)"
cli fonts >"$work/fonts.out" 2>"$work/fonts.err" || {
  cat "$work/fonts.out" "$work/fonts.err" >&2
  exit 1
}
tail -n 1 "$work/fonts.out"

show Greek CP737 "Ελληνικά" "Καλημέρα κόσμε!" greek-cp737.png
show Russia CP866 "Привет" "Здравствуй, мир!" cyrillic-cp866.png
