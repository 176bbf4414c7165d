#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the page's
# tests, the native tests, the stand-in worker's tests and the end-to-end
# tests of the real program under a virtual display. The native code is built
# once, with AddressSanitizer and UndefinedBehaviorSanitizer, and every test
# of it (the end-to-end tests too) runs on that build.
#
# Every stage runs and reports, even after an earlier one failed; the command
# fails when any stage did.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_jobs=$(nproc)
# Tests run two at a time whatever the machine: that is what CI has, and a
# test that only passes with more cores free is a test that flakes there.
test_jobs=2
bash "$root/scripts/install-deps.sh" || exit 1

# A virtual display and a session bus of our own for the tests.
# shellcheck source=scripts/virtual-display.sh
source "$root/scripts/virtual-display.sh" 90
export NO_AT_BRIDGE=1
export FC_E2E_REQUIRED=1

# Each stage's outcome is a line of this file ("ok NAME" or "FAILED NAME"),
# so the stages of a group run in the background count too.
outcomes=$(mktemp)
# stage NAME COMMAND...: runs one stage in a subshell and records its outcome.
stage() {
  local name=$1
  shift
  echo
  echo "== $name"
  local started=$SECONDS status=0
  # errexit is ignored inside an if condition, so the subshell runs as a
  # statement of its own and its status is read afterwards.
  (set -e; "$@")
  status=$?
  if [ "$status" -eq 0 ]; then
    echo "ok $name" >>"$outcomes"
    echo "== $name: ok ($((SECONDS - started)) s)"
  else
    echo "FAILED $name" >>"$outcomes"
    echo "== $name: FAILED ($((SECONDS - started)) s)"
  fi
}

has_npm_script() {
  node -e 'process.exit(require("./package.json").scripts?.[process.argv[1]] ? 0 : 1)' "$1"
}

# side_by_side "COMMAND" ...: runs each command (a command line, or a
# function of this script) at once, each in a subshell with its output kept
# apart, shows each one's output as soon as it has ended, and fails when any
# command did. Checks that each use one core take half the time on two cores
# this way, and so do groups of stages that share nothing.
side_by_side() {
  local commands=("$@") dir i finished status=0 ended
  local -A index_of=()
  dir=$(mktemp -d)
  for i in "${!commands[@]}"; do
    (eval "${commands[$i]}") >"$dir/$i" 2>&1 &
    index_of[$!]=$i
  done
  while [ "${#index_of[@]}" -gt 0 ]; do
    finished=
    ended=0
    wait -n -p finished "${!index_of[@]}" || ended=$?
    [ -n "$finished" ] || break
    i=${index_of[$finished]}
    if [ "$ended" -ne 0 ]; then
      echo "failed: ${commands[$i]}" >>"$dir/$i"
      status=1
    fi
    cat "$dir/$i"
    unset "index_of[$finished]"
  done
  rm -rf "$dir"
  return "$status"
}

page_checks() {
  cd "$root/web"
  local checks=("npm run --silent typecheck")
  if has_npm_script lint; then checks+=("npm run --silent lint"); fi
  if has_npm_script format:check; then checks+=("npm run --silent format:check"); fi
  side_by_side "${checks[@]}"
}

page_unit_tests() {
  cd "$root/web"
  npm test --silent
}

screen_tests() {
  cd "$root/web"
  npm run --silent test:screens
}

# The stand-in worker's Python (worker, tests, benchmarks): formatted, linted and type
# checked, each with its configuration in standin/ (pyproject.toml, .flake8). All three run
# and report; any finding fails the stage.
standin_checks() {
  cd "$root/standin"
  side_by_side "black --check --quiet ." flake8 mypy
}

native_checks() {
  [ -f "$root/scripts/check-native.sh" ] || return 0
  bash "$root/scripts/check-native.sh" "$root/build-test"
}

# The test build: with the sanitizers, at -O1 (the end-to-end tests drive the
# program through thousands of requests, a third slower at -O0) and with line
# tables only (-g1: enough for a failing test's backtrace and the sanitizers'
# reports, at much less compile time than -g). Each target's sources are
# compiled as one batch (a unity build): the JSON library's templates,
# instantiated under the sanitizers, cost most of a file's compile, and a batch
# pays for them once (one batch of the shell's 32 files took a ninth less CPU
# time than two of 16). So names at file scope in an anonymous namespace must
# differ between the files of a target. The code of tests/ (the tests,
# the fakes, the benchmarks) and of the build-time programs is compiled at -O0
# (FC_TOOL_AND_TEST_CODE_OPTIONS): at -O1 three quarters of a batch of tests went to
# optimising and generating its code, which made tests/ half of this build's
# CPU time; the tests' own code is not what makes a test slow, and the
# sanitizers check it the same. The product code under test stays at -O1.
# LLVM's linker (lld) links the sanitized programs in about half the CPU time
# of the default one. The product build keeps its own settings.
native_build() {
  cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 -DFC_TOOL_AND_TEST_CODE_OPTIONS=-O0 \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DFC_SANITIZE=ON -DFC_TEST_AUTOMATION=ON >/dev/null
  cmake --build "$root/build-test" -j "$build_jobs"
}

# A memory or undefined-behaviour fault stops the test that met it, with its stack.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"

native_tests() {
  ctest --test-dir "$root/build-test" --output-on-failure -j "$test_jobs" --timeout 900
}

real_keyring_test() {
  local keyring_home
  keyring_home=$(mktemp -d)
  # No display here: the keyring's unlock prompt must fail at once instead of
  # opening a window that nobody answers.
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$keyring_home" XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home" FC_REAL_KEYRING=1 \
    timeout 300 dbus-run-session -- sh -c 'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null &&
      "$0/tests/fc_tests" --gtest_filter="RealKeyring*"' "$root/build-test" || status=$?
  rm -rf "$keyring_home"
  return "$status"
}

page_and_standin_stages() {
  stage "stand-in worker: format, lint and type check" standin_checks
  stage "page: unit tests" page_unit_tests
  stage "page: screen tests in Chromium against the stand-in worker" screen_tests
}

native_build_stages() {
  stage "native: build of the test configuration" native_build
  stage "native: format and lint" native_checks
}

# The page's and the stand-in's checks and tests share nothing with the
# native build, so the two run side by side: on a machine of few cores, each
# has phases where it keeps fewer processes busy than there are cores (a
# single-threaded check, a build's longest batch), which the other then fills.
# The type check goes first, alone: the native build's page step checks the
# types again and must find the check's record complete, not being written.
stage "page: type check, lint and format" page_checks
# Their stages report their own outcomes.
side_by_side page_and_standin_stages native_build_stages || true
stage "native: tests (under AddressSanitizer and UndefinedBehaviorSanitizer), stand-in worker tests and end-to-end tests" native_tests
stage "native: the Keychain layer against a real Secret Service (gnome-keyring, private bus and home)" real_keyring_test

echo
passed=$(grep -c '^ok ' "$outcomes" || true)
failed=$(grep -c '^FAILED ' "$outcomes" || true)
sed -n 's/^FAILED /failed stage: /p' "$outcomes"
rm -f "$outcomes"
echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
