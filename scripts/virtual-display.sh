# Sourced by the scripts that need a display: starts Xvfb on the first free
# display from $1 and a session bus of their own, exports DISPLAY and stops
# both when the script exits.
#
# Several runs may start at once (the end-to-end files run side by side, each
# on a display of its own): a number that looked free may be taken a moment
# later by another run. Xvfb names its display on -displayfd once it accepts
# connections, and ends when the number is taken, so the number it names is
# ours; else the next one is tried.
display_num=$1
while :; do
  while [ -e "/tmp/.X11-unix/X$display_num" ] || [ -e "/tmp/.X$display_num-lock" ]; do display_num=$((display_num + 1)); done
  exec {xvfb_fd}< <(exec Xvfb ":$display_num" -screen 0 1600x1000x24 -nolisten tcp -displayfd 1 2>/dev/null)
  xvfb_pid=$!
  xvfb_ready=
  read -r xvfb_ready <&"$xvfb_fd"
  exec {xvfb_fd}<&-
  [ "$xvfb_ready" = "$display_num" ] && break
  display_num=$((display_num + 1))
done
eval "$(dbus-launch --sh-syntax)"
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display_num"
