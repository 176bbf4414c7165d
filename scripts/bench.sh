#!/usr/bin/env bash
# The performance figures, side by side in one run, on a virtual display of
# its own:
#   - worker lines into a page listener, the program against a bare WebKitGTK
#     window (tests/bench/page_bench.cpp);
#   - start-up wall and CPU time against the platform floor (startup.py, kept
#     outside the repository: its path is the first argument, or
#     FC_STARTUP_BENCH, by default ../shared/bench/startup.py from here);
#   - the stand-in worker's first answers (standin/bench/first_answer_bench.py).
#
#   bash scripts/bench.sh [path/to/startup.py]
# The figures come from an optimised build of the test configuration of its
# own (build-bench; the test command's build-test runs under the sanitizers),
# configured here when missing. FC_BENCH_BUILD names another build folder;
# FC_BENCH_DISPLAY the first display number to try (131). The start-up
# figures are the medians of FC_STARTUP_PAIRS program/floor pairs (15); on a
# shared machine, FC_BENCH_CORES names cores (taskset's list, e.g. 6,7) that
# both programs are held to, so that they compete for the same ones.
# FC_BENCH_INSTRUCTIONS=1 adds the instructions the window process runs
# against the floor's (tests/bench/startup_instructions.py: a figure the
# machine's load does not move; a minute or two more).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
build=${FC_BENCH_BUILD:-build-bench}
startup=${1:-${FC_STARTUP_BENCH:-$root/../shared/bench/startup.py}}

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_TEST_AUTOMATION=ON >/dev/null || {
    echo "bench.sh: configuring $build failed" >&2
    exit 1
  }
fi
cmake --build "$build" --target page_bench feltcompass -j "${FC_BENCH_JOBS:-3}" >/dev/null || {
  echo "bench.sh: the build failed" >&2
  exit 1
}

# shellcheck source=scripts/virtual-display.sh
source "$root/scripts/virtual-display.sh" "${FC_BENCH_DISPLAY:-131}"
export NO_AT_BRIDGE=1

status=0
echo "== worker lines into the page (program vs bare WebKitGTK window)"
"$build/tests/bench/page_bench" || status=1

echo
echo "== start-up vs the platform floor"
if [ -f "$startup" ]; then
  pin=()
  [ -n "${FC_BENCH_CORES:-}" ] && pin=(taskset -c "$FC_BENCH_CORES")
  "${pin[@]}" /usr/bin/python3 "$startup" "$build/stage/bin/feltcompass" -n "${FC_STARTUP_PAIRS:-15}" || status=1
  if [ -n "${FC_BENCH_INSTRUCTIONS:-}" ]; then
    echo "-- the window process's instructions (Valgrind)"
    if command -v valgrind >/dev/null; then
      /usr/bin/python3 tests/bench/startup_instructions.py "$build/stage/bin/feltcompass" "$(dirname "$startup")" || status=1
    else
      echo "valgrind is absent (Debian package valgrind): no instruction counts"
    fi
  fi
else
  echo "startup.py is absent: $startup (pass its path as the argument or in FC_STARTUP_BENCH)"
fi

echo
echo "== the stand-in's first answers"
if [ -f standin/bench/first_answer_bench.py ]; then
  /usr/bin/python3 standin/bench/first_answer_bench.py || status=1
else
  echo "standin/bench/first_answer_bench.py is missing"
fi
exit $status
