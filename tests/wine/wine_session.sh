#!/usr/bin/env bash
# The Wine session that the Windows programs' tests run in.
#   wine_session.sh start DIR PRELOAD   a new prefix DIR/prefix whose COM9 is
#                                       the link DIR/com9, and a wineserver
#                                       with PRELOAD, its stderr in
#                                       DIR/wineserver.log
#   wine_session.sh stop DIR            ends that wineserver
# The tests point DIR/com9 at each simulator's pseudo-terminal; Wine follows
# the link at every open.
set -euo pipefail
action=$1
dir=$(realpath -m "$2")
export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

case $action in
  start)
    preload=$(realpath "$3")
    # A wineserver left over from an earlier run would keep the old registry.
    wineserver -k 2>/dev/null || true
    rm -rf "$dir"
    mkdir -p "$dir"
    ln -sfn /dev/null "$dir/com9"
    start=$(date +%s)
    wineboot -i >"$dir/wineboot.log" 2>&1
    wine reg add 'HKLM\Software\Wine\Ports' /v COM9 /d "$dir/com9" /f >>"$dir/wineboot.log" 2>&1
    wineserver -w
    # Wine reads the port map when its server starts. The server takes a
    # pseudo-terminal that it opens as its controlling terminal and prints a
    # dump to stderr when the far end hangs up, so stderr goes to a file.
    LD_PRELOAD=$preload wineserver -p >>"$dir/wineserver.log" 2>&1
    # Wine's services start with the first program and live as long as the
    # server: start them here, so that they do not hold a test's output pipes.
    LD_PRELOAD=$preload wine wineboot </dev/null >>"$dir/wineboot.log" 2>&1
    echo "Wine prefix ready in $(($(date +%s) - start)) s: $WINEPREFIX"
    ;;
  stop)
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: wine_session.sh start DIR PRELOAD | stop DIR" >&2
    exit 2
    ;;
esac
