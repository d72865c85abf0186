#!/usr/bin/env bash
# The udev rule of the package, run by the system's own udevadm on made-up
# devices: the rules are read from the rule file alone and /sys is a small
# tree of USB-serial devices, both inside a mount namespace of this test, so
# the machine's own devices and rules are never touched.
#   - the file parses without a complaint from udev (udevadm verify where
#     this udev has it, else the parse messages of udevadm test);
#   - an FTDI, a CH340 and a CH9102 port get the tag uaccess and
#     ID_MM_DEVICE_IGNORE=1, and FTDI's latency timer is set to 1;
#   - a modem on ttyACM (a CDC ACM device of another maker) gets neither.
# Usage: udev_rule_test.sh RULE_FILE
set -euo pipefail
rule=$(realpath "$1")

if ! command -v udevadm > /dev/null; then
  echo "udev_rule_test: udevadm is missing (the package udev; scripts/apt-packages.txt)" >&2
  exit 1
fi
# Root may make a mount namespace; anyone else needs a user namespace for it.
if [ "$(id -u)" -eq 0 ]; then unshare=(unshare --mount); else unshare=(unshare --map-root-user --mount); fi
if [ -z "${LUMORA_UDEV_INSIDE:-}" ]; then
  # The folder outlives the namespace, whose mounts hold parts of it.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  status=0
  env LUMORA_UDEV_INSIDE="$work" "${unshare[@]}" bash "$0" "$rule" || status=$?
  exit "$status"
fi

# Inside the namespace from here on.
work=$LUMORA_UDEV_INSIDE
mount --make-rprivate /
# The made-up /sys is no sysfs; udev checks that unless told not to.
export SYSTEMD_DEVICE_VERIFY_SYSFS=0
fake=$work/sys
pci=$fake/devices/pci0000:00/0000:00:14.0
mkdir -p "$fake/bus/usb/drivers/usb" "$fake/bus/usb-serial/drivers/ftdi_sio" \
         "$fake/bus/usb-serial/drivers/ch341-uart" "$fake/bus/usb/drivers/ftdi_sio" \
         "$fake/bus/usb/drivers/ch341" "$fake/bus/usb/drivers/cdc_acm" "$fake/class/tty"

# usb_device BUSPORT VENDOR PRODUCT: the USB device and its interface 1.0.
usb_device() {
  local dev=$pci/usb1/$1
  mkdir -p "$dev/$1:1.0"
  echo "$2" > "$dev/idVendor"
  echo "$3" > "$dev/idProduct"
  printf 'DEVTYPE=usb_device\nPRODUCT=%s/%s/100\n' "$2" "$3" > "$dev/uevent"
  ln -s "$fake/bus/usb" "$dev/subsystem"
  printf 'DEVTYPE=usb_interface\n' > "$dev/$1:1.0/uevent"
  ln -s "$fake/bus/usb" "$dev/$1:1.0/subsystem"
}
# usb_serial_tty BUSPORT DRIVER NAME MAJOR MINOR: a ttyUSB port of a
# usb-serial driver; the usb-serial device holds the latency timer.
usb_serial_tty() {
  local port=$pci/usb1/$1/$1:1.0/$3
  mkdir -p "$port/tty/$3"
  ln -s "$fake/bus/usb-serial/drivers/$2" "$port/driver"
  ln -s "$fake/bus/usb-serial" "$port/subsystem"
  printf 'DRIVER=%s\n' "$2" > "$port/uevent"
  echo 16 > "$port/latency_timer"
  tty_node "$port/tty/$3" "$3" "$4" "$5"
}
# acm_tty BUSPORT NAME MAJOR MINOR: a ttyACM port right under the interface.
acm_tty() {
  mkdir -p "$pci/usb1/$1/$1:1.0/tty/$2"
  tty_node "$pci/usb1/$1/$1:1.0/tty/$2" "$2" "$3" "$4"
}
tty_node() {
  ln -s "$fake/class/tty" "$1/subsystem"
  echo "$3:$4" > "$1/dev"
  printf 'MAJOR=%s\nMINOR=%s\nDEVNAME=%s\n' "$3" "$4" "$2" > "$1/uevent"
}
usb_device 1-1 0403 6001
usb_serial_tty 1-1 ftdi_sio ttyUSB0 188 0
usb_device 1-2 1a86 7523
usb_serial_tty 1-2 ch341-uart ttyUSB1 188 1
usb_device 1-3 1a86 55d4
acm_tty 1-3 ttyACM0 166 0
usb_device 1-4 2c7c 0125
acm_tty 1-4 ttyACM1 166 1

# The rule alone where udev looks for rules, and nothing of the machine's
# udev database or device nodes within reach.
mkdir -p "$work/rules" "$work/run-udev" "$work/dev"
cp "$rule" "$work/rules/"
for dir in /etc/udev/rules.d /run/udev/rules.d /usr/lib/udev/rules.d /lib/udev/rules.d; do
  [ -d "$dir" ] && mount --bind "$work/rules" "$dir"
done
mount --bind "$work/run-udev" /run/udev
mkdir -p /run/udev/rules.d
mount --bind "$work/rules" /run/udev/rules.d
mount --bind "$work/dev" /dev
mount --bind "$fake" /sys

failed=0
name=$(basename "$rule")
if udevadm verify --help > /dev/null 2>&1; then
  udevadm verify --resolve-names=never "$work/rules/$name" || failed=1
fi

# run NAME: what udevadm test makes of the tty NAME (its properties), with
# any complaint of udev about the rule file counted as a failure.
run() {
  local syspath
  syspath=$(find "$fake/devices" -path "*/tty/$1" -type d)
  syspath=/sys${syspath#"$fake"}
  local out
  out=$(udevadm test --action=add "$syspath" 2>&1) || { echo "$out"; echo "udevadm test $1 failed" >&2; failed=1; }
  printf '%s\n' "$out"
}
# expect NAME yes|no: whether the port is given to the seat's user and kept
# from ModemManager.
expect() {
  local out
  out=$(run "$1")
  local tagged=no ignored=no
  grep -Eq '^(TAGS|CURRENT_TAGS)=.*:uaccess:' <<< "$out" && tagged=yes
  grep -qx 'ID_MM_DEVICE_IGNORE=1' <<< "$out" && ignored=yes
  # A complaint about the file starts its line with the file's path (lines
  # of the event start with the device's name).
  if grep -E "^/[^ ]*/$name:[0-9]+ " <<< "$out"; then
    echo "udev_rule_test: udev complains about $name (above)" >&2
    failed=1
  fi
  if [ "$tagged" != "$2" ] || [ "$ignored" != "$2" ]; then
    printf '%s\n' "$out"
    echo "udev_rule_test: $1: uaccess $tagged, ID_MM_DEVICE_IGNORE $ignored; expected $2" >&2
    failed=1
  else
    echo "udev_rule_test: $1: uaccess and ID_MM_DEVICE_IGNORE: $2"
  fi
}
expect ttyUSB0 yes
expect ttyUSB1 yes
expect ttyACM0 yes
expect ttyACM1 no

# latency NAME yes|no: whether udev's event of the usb-serial device sets
# its latency timer to 1 ms (udevadm test says what it would write, and
# writes nothing).
latency() {
  local port
  port=$(find "$fake/devices" -name "$1" -type d -not -path "*/tty/*")
  udevadm test --action=add "/sys${port#"$fake"}" > "$work/latency.log" 2>&1 || true
  local sets=no
  grep -q "latency_timer' writing '1'" "$work/latency.log" && sets=yes
  if [ "$sets" != "$2" ]; then
    cat "$work/latency.log"
    echo "udev_rule_test: $1: latency_timer set to 1: $sets, expected $2" >&2
    failed=1
  else
    echo "udev_rule_test: $1: latency_timer set to 1: $sets"
  fi
}
latency ttyUSB0 yes
latency ttyUSB1 no

[ "$failed" -eq 0 ] && echo "udev_rule_test: $name passed"
exit "$failed"
