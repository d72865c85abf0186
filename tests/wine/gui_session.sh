#!/usr/bin/env bash
# The Wine session that the window's tests and pictures run in: an X server of
# its own (Xvfb), a Wine prefix with a virtual desktop, fixed pixels per inch
# and the fonts a Windows machine has, and COM9 mapped to the link DIR/com9
# (which the tests point at a simulator's pseudo-terminal, as for the
# command line's tests).
#   gui_session.sh run DIR PRELOAD|- -- COMMAND...
# runs COMMAND with DISPLAY, WINEPREFIX and LUMORA_WINE_PRELOAD set for the
# session and ends the session's wineserver and X server however COMMAND ends
# (its exit code is the script's). The prefix
# (DIR/prefix) is made once and reused; delete DIR to make it again.
# LUMORA_WINE_DPI sets the pixels per inch (default 96).
set -euo pipefail
source "$(dirname "$0")/../support/xvfb.sh"
if [ $# -lt 4 ] || [ "$1" != run ] || [ "$4" != -- ]; then
  echo "usage: gui_session.sh run DIR PRELOAD -- COMMAND..." >&2
  exit 2
fi
dir=$(realpath -m "$2")
# "-" for PRELOAD: none (programs that open no serial port).
preload=
[ "$3" = - ] || preload=$(realpath "$3")
shift 4
dpi=${LUMORA_WINE_DPI:-96}
export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
mkdir -p "$dir"

reg() { wine reg add "$@" /f >>"$dir/prefix.log" 2>&1; }

# What the prefix holds besides a fresh one; a change here makes it again.
setup_version=1
make_prefix() {
  unset DISPLAY
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$dir/prefix.log"
  local start=$SECONDS
  wineboot -i >"$dir/prefix.log" 2>&1
  # Without a virtual desktop every hide or destroy of a top-level window
  # waits about 2 s for a window manager that Xvfb does not have.
  reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Default
  reg 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768
  reg 'HKLM\Software\Wine\Ports' /v COM9 /d "$dir/com9"
  # The faces a Chinese Windows names, drawn with the CJK font of the system.
  local face
  for face in SimSun "Microsoft YaHei UI"; do
    reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" \
      /d "Noto Sans CJK SC"
  done
  cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
    "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -w
  echo "$setup_version" >"$dir/prefix.ready"
  echo "gui_session: Wine prefix made in $((SECONDS - start)) s: $WINEPREFIX"
}

xvfb=
stop() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
}

if [ "$(cat "$dir/prefix.ready" 2>/dev/null)" != "$setup_version" ]; then make_prefix; fi
[ -e "$dir/com9" ] || ln -sfn /dev/null "$dir/com9"
# The Chinese runs' locale (LOCPATH=DIR/locale LC_ALL=zh_CN.UTF-8), made here
# when the system lacks it: Wine writes file names in the locale's character
# set, and without the locale it has none for Chinese ones.
if [ ! -f "$dir/locale/zh_CN.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$dir/locale"
  localedef -i zh_CN -f UTF-8 "$dir/locale/zh_CN.UTF-8" >>"$dir/prefix.log" 2>&1 || true
  [ -f "$dir/locale/zh_CN.UTF-8/LC_CTYPE" ] ||
    { echo "gui_session: cannot make the zh_CN.UTF-8 locale (package locales)" >&2; exit 1; }
fi
# Wine ignores the X server's -dpi and reads this value.
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
wineserver -w

trap stop EXIT
# A step stopped from outside ends its servers too.
trap "exit 143" TERM INT HUP
start_xvfb "$dir" gui_session

# Wine reads the port map when its server starts; the preload answers the
# modem-line requests of the pseudo-terminals. The server's stderr goes to a
# file (it prints a dump when a terminal's far end hangs up), and Wine's
# services and the desktop start here so that they do not hold COMMAND's
# output pipes.
LD_PRELOAD=$preload wineserver -p >>"$dir/wineserver.log" 2>&1
LD_PRELOAD=$preload wine wineboot </dev/null >>"$dir/prefix.log" 2>&1
# COMMAND gives it to the Wine programs it starts (LD_PRELOAD=$LUMORA_WINE_PRELOAD
# wine ...); in its own processes and the simulator's it has no place.
export LUMORA_WINE_PRELOAD=$preload
"$@"
