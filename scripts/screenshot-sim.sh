# Sourced by the screenshot scripts: one lumora-sim for the pictures, in a
# temporary folder of its own, stopped and removed when the script exits.
#   start_screenshot_sim LUMORA_SIM   sets port (the simulator's terminal)
sim_work=$(mktemp -d)
sim_pid=
stop_screenshot_sim() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$sim_work"
}
trap stop_screenshot_sim EXIT

start_screenshot_sim() {
  # lumora-sim prints its port path on the first line and runs until stopped.
  "$1" --no-traffic --state "$sim_work/state.json" >"$sim_work/sim.out" &
  sim_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(head -n 1 "$sim_work/sim.out" 2>/dev/null || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "lumora-sim did not start" >&2; exit 1; }
  echo "lumora-sim on $port"
}
