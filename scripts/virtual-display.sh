# Sourced by the scripts that need a display: starts Xvfb on the first free
# display from $1 and a session bus of their own, exports DISPLAY and stops
# both when the script exits.
display_num=$1
while [ -e "/tmp/.X11-unix/X$display_num" ] || [ -e "/tmp/.X$display_num-lock" ]; do display_num=$((display_num + 1)); done
Xvfb ":$display_num" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
eval "$(dbus-launch --sh-syntax)"
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display_num"
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display_num" ] && break; sleep 0.1; done
