#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the page's
# tests, the native tests (also under AddressSanitizer and
# UndefinedBehaviorSanitizer), the stand-in worker's tests and the
# end-to-end tests of the real program under a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/install-deps.sh"

# A virtual display and a session bus of our own for the tests.
display_num=90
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
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display_num" ] && break; sleep 0.1; done
export NO_AT_BRIDGE=1
export FC_E2E_REQUIRED=1

echo "== page: type check and unit tests"
(cd "$root/web" && npm run --silent typecheck && npm test --silent)

echo "== page: screen tests in Chromium against the stand-in worker"
(cd "$root/web" && npm run --silent test:screens)

echo "== native: build and tests (with the end-to-end tests of the test build)"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_TEST_AUTOMATION=ON >/dev/null
cmake --build "$root/build-test" -j "$jobs"
ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs" --timeout 600

echo "== native: tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFC_SANITIZE=ON -DFC_BUILD_PAGE=OFF >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900 -LE 'not-native'

echo "== native: the Keychain layer against a real Secret Service (gnome-keyring, private bus and home)"
keyring_home=$(mktemp -d)
# No display here: the keyring's unlock prompt must fail at once instead of
# opening a window that nobody answers.
env -u DISPLAY -u WAYLAND_DISPLAY \
  HOME="$keyring_home" XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home" FC_REAL_KEYRING=1 \
  timeout 300 dbus-run-session -- sh -c 'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null &&
    "$0/tests/fc_tests" --gtest_filter="RealKeyring*"' "$root/build-test"
rm -rf "$keyring_home"
