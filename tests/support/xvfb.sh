# Sourced by the test scripts that need an X server of their own.
# start_xvfb DIR NAME: starts Xvfb on a free display number that the server
# picks itself (-displayfd: no two tests can take the same one), with its log
# in DIR/xvfb.log, and waits until it is ready. Sets xvfb (the server's
# process, for the caller's clean-up, which should be set up before) and
# exports DISPLAY; prints the log and exits 1 when the server did not start.
# NAME names the script in that message.
start_xvfb() {
  local dir=$1 name=$2 number=
  # Made before the server starts: its redirection opens the file in the
  # background, perhaps after the first look below (which, under set -e,
  # would end the caller).
  : >"$dir/display"
  # A screen with room for the window and its preview strip.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" </dev/null \
    >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do
    number=$(cat "$dir/display" 2>/dev/null || true)
    [ -n "$number" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$number" ] || { cat "$dir/xvfb.log"; echo "$name: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$number
}
