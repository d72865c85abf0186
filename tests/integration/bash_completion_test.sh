#!/usr/bin/env bash
# The bash completion of lumora-cli, run as bash runs it: COMP_WORDS and
# COMP_CWORD set, the completion function called, COMPREPLY checked.
# bash_completion_test.sh COMPLETION_FILE LUMORA_CLI LUMORA_SIM
set -uo pipefail
completion=$1 program=$2 simulator=$3

# The completion leans on bash-completion's helpers. Where that package is
# installed (as on most desktops) the checks run twice: with its real helpers,
# as a technician's shell has them, and with the two stand-ins below, which
# behave as its own do for these plain words, as on a machine without it.
system_completion=/usr/share/bash-completion/bash_completion
use_stand_ins() {
  _init_completion() {
    words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  }
  _filedir() { COMPREPLY=(); }
}

# No command the completion runs needs a port; none is given.
export LUMORA_PORT=

failures=0
# expect "WORDS..." -- NAME...: completing the last word offers every NAME.
# A NAME prefixed with ! must not be offered.
expect() {
  local line=$1; shift
  read -r -a COMP_WORDS <<< "$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS[0]=$program
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  # What bash sets before it calls a completion function; bash-completion's
  # helpers split the words again from the line and the cursor.
  COMP_LINE="$program${line#lumora-cli}" COMP_POINT=${#COMP_LINE} COMP_TYPE=9 COMP_KEY=9
  COMPREPLY=()
  # Completion functions run without nounset, as in an interactive shell.
  set +u
  _lumora_cli
  set -u
  local offered=" ${COMPREPLY[*]} " name
  for name in "$@"; do
    if [[ $name == !* ]]; then
      [[ $offered != *" ${name#!} "* ]] && continue
      echo "FAIL: '$line' offers ${name#!}"
    else
      [[ $offered == *" $name "* ]] && continue
      echo "FAIL: '$line' does not offer $name (offered:${offered})"
    fi
    failures=$((failures + 1))
  done
}

# Port names as 'ports' lists them: a simulated display of this test's own,
# which stays for the whole test (the tests beside this one start and end
# theirs between any listing here and the completion's own).
sim_dir=$(mktemp -d)
# The simulator registers its port before it prints it.
"$simulator" --state "$sim_dir/state.json" --no-traffic > "$sim_dir/out" 2> "$sim_dir/err" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -rf "$sim_dir"' EXIT
for _ in $(seq 100); do [ -s "$sim_dir/out" ] || ! kill -0 "$sim" 2>/dev/null && break; sleep 0.1; done
port=$(head -n1 "$sim_dir/out")
cat > "$sim_dir/ports-with-usb" << EOF
#!/bin/sh
[ "\$1" = ports ] || exec "$program" "\$@"
echo '/dev/ttyS0    built-in serial port'
echo '/dev/ttyUSB0  USB 0403:6001 FTDI FT232R USB UART, serial A50285BI, /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0'
EOF
chmod +x "$sim_dir/ports-with-usb"

# run_checks: every check, counted in failures.
run_checks() {
  # Flash item names for flash's ITEM, not for its FILE.
  expect "lumora-cli flash " CP437 mini_RUSSIA Picture_10 firmware
  expect "lumora-cli --port /dev/ttyS0 flash --force mini_CP8" mini_CP850 mini_CP866_AT '!CP850'
  expect "lumora-cli flash CP437 firm" '!firmware'
  # fonts --only: the font sets the tool holds, for each name given.
  expect "lumora-cli fonts --only " CP437 mini_RUSSIA '!firmware' '!Picture_10' '!CP437_40x40'
  expect "lumora-cli fonts --only CP437 RU" RUSSIA
  # Character sets and code pages, names with blanks quoted.
  expect "lumora-cli charset --interchar " USA Russia 'Denmark\ I' '!CP866'
  expect "lumora-cli charset --interchar Russia --codepage CP86" CP860 CP866 CP866_AT '!CP437'
  expect "lumora-cli text --codepage WCP125" WCP1250 WCP1258
  # The commands, doctor among them, and its --port.
  expect "lumora-cli d" detect doctor
  # The output options; --log's file is its value, never a command.
  expect "lumora-cli --js" --json
  expect "lumora-cli --qu" --quiet
  expect "lumora-cli --log version fl" flash
  if [ -n "$port" ]; then
    expect "lumora-cli --port " "$port"
    expect "lumora-cli doctor --port " "$port"
  else
    echo "FAIL: lumora-sim gave no port: $(cat "$sim_dir/err")"
    failures=$((failures + 1))
  fi
  # A USB adapter's selectors beside its name, from what 'ports' says of it
  # (a stand-in program answers 'ports' with a machine that has one).
  local tool=$program
  program=$sim_dir/ports-with-usb
  expect "lumora-cli --port " /dev/ttyUSB0 usb:0403:6001 usb:0403:6001:A50285BI serial:A50285BI \
    /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 /dev/ttyS0 '!serial:port' \
    '!usb:'
  program=$tool
  # Commands and options still come from the help.
  expect "lumora-cli fl" flash
  expect "lumora-cli charset --f" --firmware
  expect "lumora-cli ap" apply
  expect "lumora-cli apply --" --dry-run --watch --ledger --ledger-csv
}

# run_with HELPERS: the checks in a shell of their own with the system's
# helpers ("system") or the stand-ins; its status is 1 when a check failed.
run_with() {
  (
    if [ "$1" = system ]; then
      set +u
      source "$system_completion"
      set -u
    else
      use_stand_ins
    fi
    source "$completion"
    run_checks
    if [ "$failures" -ne 0 ]; then
      echo "$failures completion check(s) failed with the $1 helpers"
      exit 1
    fi
    echo "completion: all checks passed with the $1 helpers"
  )
}

status=0
if [ -r "$system_completion" ]; then run_with system || status=1; fi
run_with stand-in || status=1
exit "$status"
