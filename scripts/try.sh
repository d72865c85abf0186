#!/usr/bin/env bash
# Installs what the build needs, builds, starts the simulated display and runs
# the tool against it: the window when it is built and a display is available
# (or under Xvfb), otherwise a short command-line demonstration.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
# The same build as the test command's (scripts/test.sh), so that either after the
# other has nothing to rebuild.
bash scripts/build.sh default
bin="$root/build/src"

state=$(mktemp -d)/sim-state.json
"$bin/sim/lumora-sim" --state "$state" > "$state.out" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$state.out" ] && break; sleep 0.1; done
port=$(head -n1 "$state.out")
echo "simulated display on $port"

if [ -x "$bin/shell/lumora" ] && [ "${LUMORA_NO_WINDOW:-}" != 1 ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$bin/shell/lumora"
  else
    echo "no display: starting the window under Xvfb"
    xvfb-run -a "$bin/shell/lumora"
  fi
else
  cli="$bin/cli/lumora-cli"
  "$cli" --port "$port" clear
  "$cli" --port "$port" text "Hello from Lumora"
  "$cli" --port "$port" charset --interchar Greek
  "$cli" --port "$port" text --codepage CP737 --at 2 1 "Ελληνικά"
  "$cli" --port "$port" version
  echo "screen of the simulated display:"
  python3 - "$state" <<'PY' 2>/dev/null || cat "$state"
import json, sys
s = json.load(open(sys.argv[1]))
print("+" + "-" * 20 + "+")
for line in s["screen"]:
    print("|" + line + "|")
print("+" + "-" * 20 + "+")
PY
fi
