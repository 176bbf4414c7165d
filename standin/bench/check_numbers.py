"""Recomputes the demo set's hard numbers with the second workings of tests/independent.py
and compares them with the worker's:

- every ICM spot: its ICM need within ICM_NEED_POINTS and the same verdict;
- every all-in of the hero: its equity within EQUITY_POINTS of exact enumeration. Flop,
  turn and river all-ins are all checked; all-ins before the flop take some 30 s each
  this way (1.7 million boards scored one by one), so only `--preflop N` of them, spread
  over the set, unless N is "all".

With `--aof`, instead: every All-in or Fold all-in of the hero, its EV within AOF_EV_BB of
every board dealt out (some seconds each), and those EVs written to
tests/aof_allin_ev.json, which the tests hold every one of the set's EVs to.

    python3 standin/bench/check_numbers.py [--preflop N|all] [--aof] [--jobs J]

The tests run the same checks on a small sample (tests/test_numbers_check.py).
"""

from __future__ import annotations

import argparse
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "worker"))
sys.path.insert(0, str(HERE.parent))

from tests.independent import (  # noqa: E402
    AOF_EV_BB,
    EQUITY_POINTS,
    ICM_NEED_POINTS,
    allins,
    aof_allins,
    aof_case_ev,
    compare_spots,
    exact_equity,
    independent_spots,
    open_set,
    write_aof_reference,
)
from tfworker.data import aof_set  # noqa: E402
from tfworker.routes import icm  # noqa: E402


def check_aof(jobs: int) -> None:
    started = time.perf_counter()
    cases = aof_allins()
    with ProcessPoolExecutor(max_workers=jobs) as pool:
        evs = dict(pool.map(aof_case_ev, cases, chunksize=4))
    write_aof_reference(evs)
    worker = {row[2]: row[11] for row in aof_set.set_rows()}
    off = [(k, worker[k], ev) for k, ev in evs.items() if abs(worker[k] - ev) > AOF_EV_BB]
    print(
        f"All-in or Fold: {len(cases)} all-ins of the hero ({sum(len(c[2]) > 2 for c in cases)} "
        f"multiway), largest EV gap {max(abs(worker[k] - ev) for k, ev in evs.items()):.6f} bb, "
        f"{len(off)} beyond {AOF_EV_BB} ({time.perf_counter() - started:.0f} s)"
    )
    for k, mine, exact in off:
        print(f"  {k}: {mine:.4f} bb against {exact:.4f}")
    if off:
        sys.exit(1)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--preflop", default="8")
    parser.add_argument("--aof", action="store_true")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    if args.aof:
        check_aof(args.jobs)
        return
    with tempfile.TemporaryDirectory() as folder:
        db = open_set(folder)
        started = time.perf_counter()
        worker = icm.spot_index(db, db.view).spots
        again = independent_spots(db, list(worker))
        wrong = compare_spots(worker, again)
        worst = max(abs(again[k]["req_equity_icm"] - worker[k]["req_equity_icm"]) for k in worker)
        print(
            f"ICM: {len(worker)} spots, largest need gap {worst:.1f} points (rounded to 0.1), "
            f"{len(wrong)} beyond {ICM_NEED_POINTS} or with another verdict "
            f"({time.perf_counter() - started:.0f} s)"
        )
        for line in wrong:
            print("  " + line)

        cases = allins(db)
        later = [c for c in cases if c[1] > 0]
        preflop = [c for c in cases if c[1] == 0]
        if args.preflop != "all":
            count = int(args.preflop)
            step = max(1, len(preflop) // max(1, count))
            preflop = preflop[::step][:count]
        started = time.perf_counter()
        with ProcessPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(exact_equity, later + preflop, chunksize=4))
        off = [(k, mine, exact) for k, mine, exact in results if abs(mine - exact) > EQUITY_POINTS]
        worst = max(abs(mine - exact) for _, mine, exact in results)
        print(
            f"All-in equity: {len(later)} after the flop's deal and {len(preflop)} of "
            f"{sum(1 for c in cases if c[1] == 0)} before the flop checked,"
            f" largest gap {worst:.4f} "
            f"points, {len(off)} beyond {EQUITY_POINTS} ({time.perf_counter() - started:.0f} s)"
        )
        for k, mine, exact in off:
            print(f"  {k}: {mine:.2f} against exact {exact:.2f}")
        if wrong or off:
            sys.exit(1)


if __name__ == "__main__":
    main()
