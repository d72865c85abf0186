#!/usr/bin/env bash
# Fault soak: runs lumora-cli flash and display commands against lumora-sim,
# each run with a fault picked at random, and checks every run:
#   - the exit code and the message the fault must give;
#   - after a run that succeeded, the data in the simulator's flash (or its
#     screen) exactly as sent;
#   - the port free afterwards: the tool has closed it and the next command
#     (clear, at the display's speed of the moment) works;
#   - no process left behind;
#   - the tool's peak memory and open file descriptors steady across runs.
# Prints a table of faults x outcomes and ends "N passed, M failed".
#   scripts/soak.sh [RUNS]          (default 200)
# SOAK_SEED=n repeats a soak; SOAK_FAULTS="stall busy-port" picks from those
# only; SOAK_JOBS=n runs n at a time (default 3: most of a run is waiting on
# the line); SOAK_BUILD=dir takes the programs from another build tree than
# build/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
build=${SOAK_BUILD:-$root/build}
cli=$build/src/cli/lumora-cli
sim=$build/src/sim/lumora-sim
seed=${SOAK_SEED:-$(date +%s)}
jobs_at_once=${SOAK_JOBS:-3}
RANDOM=$seed
for program in "$cli" "$sim"; do
  [ -x "$program" ] || { echo "soak: $program is missing: build first (scripts/build.sh build)" >&2; exit 2; }
done
command -v jq >/dev/null || { echo "soak: jq is missing (scripts/install-deps.sh)" >&2; exit 2; }

top=$(mktemp -d "${TMPDIR:-/tmp}/lumora-soak.XXXXXX")
cleanup() {
  local pids
  pids=$(jobs -p)
  [ -n "$pids" ] && kill $pids 2>/dev/null
  wait 2>/dev/null
  rm -rf "$top"
}
trap cleanup EXIT

# Shared by the tool and the simulator (same keys); a short reply timer keeps
# the stalled runs short.
config=$top/lumora.json
echo '{"reply_timeout_ms": 1000}' > "$config"

faults=(none silent stall wrong-crc split-frames stray-bytes repeat-block wrong-auth
        unknown-model model-no-nul port-vanishes busy-port)
[ -n "${SOAK_FAULTS:-}" ] && read -ra faults <<< "$SOAK_FAULTS"

# Font rows the display takes: "row name address" from the flash catalogue.
mapfile -t rows < <("$cli" catalogue --flash |
  awk '$1 ~ /^[0-9]+$/ && $1 <= 76 && $3 ~ /^0x/ && !/not supported/ {print $1, $2, substr($3, 3)}')
[ ${#rows[@]} -gt 0 ] || { echo "soak: no font rows in 'lumora-cli catalogue --flash'" >&2; exit 2; }

# ---------------------------------------------------------------- one run
# Each run is a subshell of its own with its own folder, simulator and port.

work="" sim_port="" state="" holder_pid="" sim_pid=""
start_sim() {
  state=$work/state.json
  rm -f "$state" "$work/sim.out"
  "$sim" --config "$config" --state "$state" --state-bytes "$@" > "$work/sim.out" 2> "$work/sim.err" &
  sim_pid=$!
  for _ in $(seq 200); do
    sim_port=$(head -n 1 "$work/sim.out" 2>/dev/null)
    [ -n "$sim_port" ] && return 0
    sleep 0.05
  done
  echo "lumora-sim did not start: $(cat "$work/sim.err")"
  return 1
}

stop_sim() {
  [ -n "$sim_pid" ] || return 0
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
  sim_pid=""
}

# Runs the tool with the given arguments, sampling its peak memory (VmHWM, kB)
# and open descriptors while it runs. Sets rc, out, err, peak_kb, peak_fds.
run_tool() {
  "$cli" --port "$sim_port" --config "$config" "$@" > "$work/out" 2> "$work/err" &
  local pid=$! kb fds
  peak_kb=0 peak_fds=0
  while kill -0 "$pid" 2>/dev/null; do
    kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)
    [ -n "$kb" ] && [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
    [ "$fds" -gt "$peak_fds" ] && peak_fds=$fds
    sleep 0.02
  done
  wait "$pid"
  rc=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}

# Waits until the simulator's state file satisfies a jq condition.
wait_state() {
  for _ in $(seq 100); do
    [ -f "$state" ] && jq -e "$1" "$state" > /dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

hex_of() { od -An -v -tx1 "$1" | tr -d ' \n' | tr 'a-f' 'A-F'; }

# Sets the command of a flash run: a random font row and a file of size bytes.
pick_flash() {
  local size=$1 pick
  pick=(${rows[RANDOM % ${#rows[@]}]})
  row=${pick[0]} name=${pick[1]} addr=${pick[2]}
  file=$work/item.bin
  head -c "$size" /dev/urandom > "$file"
  # Random data of any size: --force takes a font file of another size than its set.
  cmd=(flash --force "$row" "$file")
}

# Checks one thing; the first that fails is the run's reason.
reason=""
expect() {
  local what=$1; shift
  [ -n "$reason" ] && return 0
  "$@" || reason=$what
}
contains() { [[ "$1" == *"$2"* ]]; }

one_run() {
  local fault=$1 blocks n sim_args=() expect_rc=0 expect_msg="" check="" text
  reason=""
  case $fault in
    none)
      if [ $((RANDOM % 2)) -eq 0 ]; then
        pick_flash $((RANDOM % 1500 + 1))
        expect_msg="$name [Succeed]" check=flash
      else
        text="SOAK $RANDOM"
        cmd=(text "$text")
        check=screen
      fi
      ;;
    silent)
      sim_args=(--silent)
      if [ $((RANDOM % 2)) -eq 0 ]; then
        cmd=(version)
        expect_rc=1 expect_msg="Read Version Error !"
      else
        pick_flash 300
        expect_rc=1 expect_msg="Check failed : Time out !"
      fi
      ;;
    stall)
      n=$((RANDOM % 3))
      sim_args=(--stall-after-blocks "$n")
      pick_flash $(((n + 1) * 256 + RANDOM % 512 + 1))
      expect_rc=1 expect_msg="Time Out!"
      ;;
    wrong-crc)
      sim_args=(--wrong-crc)
      pick_flash $((RANDOM % 1200 + 1))
      expect_rc=1 expect_msg="FAILED $name [Failed]:CRC check error"
      ;;
    split-frames | stray-bytes)
      sim_args=(--"$fault")
      pick_flash $((RANDOM % 1500 + 1))
      expect_msg="$name [Succeed]" check=flash
      ;;
    repeat-block)
      blocks=$((RANDOM % 4 + 2))
      sim_args=(--repeat-block $((RANDOM % blocks)))
      pick_flash $(((blocks - 1) * 256 + RANDOM % 256 + 1))
      expect_msg="$name [Succeed]" check=flash
      ;;
    wrong-auth)
      sim_args=(--wrong-auth)
      pick_flash 300
      expect_rc=1 expect_msg="Check failed !"
      ;;
    unknown-model)
      sim_args=(--model HV999-XX)
      pick_flash 300
      expect_rc=1 expect_msg="Not found the devies!Unknown model !"
      ;;
    model-no-nul)
      sim_args=(--model-no-nul)
      pick_flash 300
      expect_rc=1 expect_msg="Not found the devies!Not found Device : Time out !"
      ;;
    port-vanishes)
      n=$((RANDOM % 3 + 1))
      sim_args=(--exit-after-blocks "$n")
      pick_flash $(((n + 1) * 256 + RANDOM % 256))
      expect_rc=1
      ;;
    busy-port)
      cmd=(clear)
      expect_rc=1 expect_msg="busy"
      ;;
  esac

  start_sim "${sim_args[@]}" || { reason="simulator did not start"; return; }
  [ "$fault" = port-vanishes ] && expect_msg="the serial port $sim_port was lost"
  if [ "$fault" = busy-port ]; then
    # Another program holds the port: the lock every serial program takes.
    (exec 9< "$sim_port" && flock -n 9 && exec sleep 600) > /dev/null 2>&1 &
    holder_pid=$!
    sleep 0.1
  fi
  run_tool "${cmd[@]}"
  expect "exit code $rc, expected $expect_rc" [ "$rc" -eq "$expect_rc" ]
  [ -n "$expect_msg" ] && expect "message \"$expect_msg\" missing" contains "$err$out" "$expect_msg"
  expect "the tool ended with an error report" eval '! contains "$err" "Sanitizer"'
  if [ -n "$holder_pid" ]; then
    kill "$holder_pid" 2>/dev/null
    wait "$holder_pid" 2>/dev/null
    holder_pid=""
  fi

  if [ "$fault" = port-vanishes ]; then
    # The display is gone: nothing to talk to, but nothing may be left.
    wait "$sim_pid" 2>/dev/null
    sim_pid=""
  else
    expect "port still open after the tool ended" wait_state '.tty.open == false'
    [ "$check" = screen ] && expect "screen does not show the text" \
      wait_state "(.screen[0] | startswith(\"$text\"))"
    local baud clears
    baud=$(jq -r '.baud' "$state")
    clears=$(jq '[.frames[] | select(.kind == "clear")] | length' "$state")
    "$cli" --port "$sim_port" --baud "$baud" --config "$config" clear > /dev/null 2> "$work/next.err"
    expect "next command failed: $(head -c 200 "$work/next.err")" [ $? -eq 0 ]
    expect "next command did not reach the display" \
      wait_state "([.frames[] | select(.kind == \"clear\")] | length) > $clears and .tty.open == false"
    stop_sim
    if [ "$check" = flash ]; then
      expect "flash differs from the file" \
        jq -e --arg addr "$addr" --arg hex "$(hex_of "$file")" \
        'any(.flash[]; .addr == $addr and (.hex | ascii_upcase) == $hex)' "$state" > /dev/null
    fi
  fi
  stop_sim
  expect "process left behind: $(pgrep -P $BASHPID | tr '\n' ' ')" [ -z "$(pgrep -P $BASHPID)" ]
}

# Runs run number i with fault in the background; its result line goes to
# $top/results: "i fault command peak_kb peak_fds ms reason".
start_run() {
  local i=$1 fault=$2
  (
    work=$top/run$i
    mkdir -p "$work"
    RANDOM=$((seed + i))
    trap '[ -n "$holder_pid" ] && kill "$holder_pid"; [ -n "$sim_pid" ] && kill "$sim_pid"' EXIT
    local started=${EPOCHREALTIME/./}
    peak_kb=0 peak_fds=0 rc=""
    one_run "$fault"
    local ms=$(( (${EPOCHREALTIME/./} - started) / 1000 ))
    if [ -n "$reason" ]; then
      echo "run $i ($fault) FAILED: $reason" >&2
      echo "  tool: exit $rc; $(head -n 3 "$work/err" 2>/dev/null | tr '\n' ' ')" >&2
    fi
    echo "$i $fault ${cmd[0]:-none} $peak_kb $peak_fds $ms ${reason//$'\n'/ }" >> "$top/results"
    rm -rf "$work"
  ) &
}

# ---------------------------------------------------------------- the soak

echo "soak: $runs runs, seed $seed, $jobs_at_once at a time"
for ((i = 1; i <= runs; i++)); do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n; done
  start_run "$i" "${faults[RANDOM % ${#faults[@]}]}"
done
wait

declare -A passed failed ms first_kb first_fds last_kb last_fds
max_kb=0 max_fds=0
failures=()
while read -r i fault command peak_kb peak_fds run_ms reason; do
  if [ -z "$reason" ]; then
    passed[$fault]=$(( ${passed[$fault]:-0} + 1 ))
  else
    failed[$fault]=$(( ${failed[$fault]:-0} + 1 ))
    failures+=("run $i ($fault): $reason")
  fi
  ms[$fault]=$(( ${ms[$fault]:-0} + run_ms ))
  [ "$peak_kb" -gt "$max_kb" ] && max_kb=$peak_kb
  [ "$peak_fds" -gt "$max_fds" ] && max_fds=$peak_fds
  # The peaks of the first and last run of each kind (a fault and a
  # command): runs of different kinds need different amounts (a flash holds
  # its port twice and its file in memory, a text neither), so only runs of
  # one kind are compared; a run too short for the sampler to see it open
  # (no descriptors) says nothing about growth.
  kind="$fault $command"
  [ "$peak_fds" -gt 0 ] || continue
  if [ -z "${first_kb[$kind]:-}" ]; then
    first_kb[$kind]=$peak_kb first_fds[$kind]=$peak_fds
  fi
  last_kb[$kind]=$peak_kb last_fds[$kind]=$peak_fds
done < <(sort -n "$top/results" 2>/dev/null)
missing=$(( runs - $(cat "$top/results" 2>/dev/null | wc -l) ))
[ "$missing" -gt 0 ] && failures+=("$missing runs gave no result")

# Steady: the last run of each kind needs no more than its first (with a
# margin for what the machine's load changes between them).
steady_failures=$missing
for kind in "${!first_kb[@]}"; do
  if [ "${last_kb[$kind]}" -gt $((first_kb[$kind] * 5 / 4 + 2048)) ] ||
    [ "${last_fds[$kind]}" -gt $((first_fds[$kind] + 2)) ]; then
    failures+=("tool grew in its runs of $kind: peak memory ${first_kb[$kind]} kB -> ${last_kb[$kind]} kB, descriptors ${first_fds[$kind]} -> ${last_fds[$kind]}")
    steady_failures=$((steady_failures + 1))
  fi
done

printf '\n%-15s %7s %7s %9s\n' fault passed failed "s a run"
total_passed=0 total_failed=$steady_failures
for fault in "${faults[@]}"; do
  p=${passed[$fault]:-0} f=${failed[$fault]:-0}
  n=$((p + f))
  printf '%-15s %7d %7d %9s\n' "$fault" "$p" "$f" \
    "$([ $n -gt 0 ] && printf '%d.%d' $((ms[$fault] / n / 1000)) $((ms[$fault] / n % 1000 / 100)))"
  total_passed=$((total_passed + p)) total_failed=$((total_failed + f))
done
echo
echo "tool peak memory at most $max_kb kB, open descriptors at most $max_fds"
for f in "${failures[@]}"; do echo "  $f"; done
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
