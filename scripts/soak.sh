#!/usr/bin/env bash
# Fault soak: lumora-cli flash and display commands against lumora-sim, each
# run with a fault picked at random, every run checked (exit code and message,
# the data in the simulator, the port free afterwards, nothing left behind,
# the tool's peaks steady). tests/soak/fault_soak.cpp says what it checks.
# Prints a table of faults x outcomes and ends "N passed, M failed".
#   scripts/soak.sh [RUNS]          (default 200)
# SOAK_SEED=n repeats a soak; SOAK_FAULTS="stall busy-port" picks from those
# only; SOAK_JOBS=n runs n at a time (default 3); SOAK_BUILD=dir takes the
# programs from another build tree than build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SOAK_BUILD:-$root/build}
soak=$build/tests/soak/lumora-soak
[ -x "$soak" ] || { echo "soak: $soak is missing: build first (scripts/build.sh build)" >&2; exit 2; }
exec "$soak" "$@"
