#!/usr/bin/env python3
"""The window process's start-up against the platform floor, counted in instructions rather
than timed: on a shared machine the CPU time of a start varies by a fifth from one run to the
next, the instructions it runs by a fraction of a per cent.

Runs the program and the floor (floor.c, built here) the way startup.py does, the program
until its page has sent its first worker request (the probe worker then ends it), each under
Valgrind's callgrind, which counts the instructions of that process alone (not of WebKit's web
and network processes, which startup.py's CPU time does not count either, nor of the worker).

    python3 tests/bench/startup_instructions.py build-bench/stage/bin/feltcompass \\
        ../shared/bench [-n 2]

The second argument is the folder of startup.py (floor.c and first-request-worker). Needs a
display, Valgrind and the WebKitGTK development package. Takes a minute or two a run.
"""

from __future__ import annotations

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

REFS = re.compile(rb"I\s+refs:\s+([\d,]+)")


def instructions(command: list[str], env: dict[str, str]) -> int:
    run = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
        env=env,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        timeout=900,
    )
    found = REFS.search(run.stderr)
    if run.returncode != 0 or found is None:
        sys.exit(f"startup_instructions.py: {command[0]} exited with {run.returncode}")
    return int(found.group(1).replace(b",", b""))


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("bench", help="the folder of startup.py, floor.c and first-request-worker")
    ap.add_argument("-n", type=int, default=1, help="runs of each")
    args = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("startup_instructions.py: no DISPLAY (start Xvfb and export DISPLAY)")
    with tempfile.TemporaryDirectory(prefix="fc-startup-instructions-") as home:
        floor = os.path.join(home, "floor")
        flags = subprocess.run(
            ["pkg-config", "--cflags", "--libs", "webkit2gtk-4.1"],
            capture_output=True,
            text=True,
            check=True,
        ).stdout.split()
        subprocess.run(
            ["gcc", os.path.join(args.bench, "floor.c"), "-o", floor, *flags], check=True
        )
        env = dict(
            os.environ,
            HOME=home,
            TFD_DATA_ROOT=os.path.join(home, "data"),
            FLOOR_SANDBOX="1",
            TFD_PYTHON=os.path.join(args.bench, "first-request-worker"),
        )
        program, base = [], []
        for _ in range(args.n):
            program.append(instructions([args.program], env))
            base.append(instructions([floor], env))
    p, b = statistics.median(program), statistics.median(base)
    print(f"program: {p / 1e6:.1f} M instructions (window process, median of {args.n})")
    print(f"floor:   {b / 1e6:.1f} M instructions")
    print(f"ratio {p / b:.3f}")


if __name__ == "__main__":
    main()
