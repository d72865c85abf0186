#!/usr/bin/env bash
# Fails when the download run's state machine can reach the world: a header
# of src/serial, the clock or the stop signal of src/common, or a standard
# header for threads or time, included by its sources or by any header they
# include in turn (the compiler lists them). The machine turns events into
# steps; its driver does the I/O.
#   scripts/check-machine-includes.sh [C++ COMPILER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=${1:-${CXX:-c++}}
sources=(download_run.cpp run_steps.cpp run_plan.cpp run_texts.cpp)
files=()
for source in "${sources[@]}"; do
  # -MM: the project's own headers only; -MG: a generated one need not exist.
  deps=$(cd "$root" && "$cxx" -std=c++20 -Isrc -MM -MG "src/download/$source")
  for dep in $(echo "$deps" | tr -d '\\' | cut -d: -f2-); do files+=("$dep"); done
done
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)
found=$(printf '%s\n' "${files[@]}" | grep -E '^src/serial/|^src/common/(clock|stop_signal)\.h$' || true)
std='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(thread|chrono|mutex|condition_variable|future|atomic)>'
for file in "${files[@]}"; do
  [ -f "$root/$file" ] || continue
  if grep -qE "$std" "$root/$file"; then found+=$'\n'"$file: $(grep -E "$std" "$root/$file")"; fi
done
if [ -n "${found//[$'\n']/}" ]; then
  echo "the download run's state machine must do no I/O, but reaches:" >&2
  echo "$found" >&2
  exit 1
fi
echo "the download run's state machine reaches ${#files[@]} files, none of serial/, threads or time"
