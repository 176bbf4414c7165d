"""Writes the packaged demo analysis set (tfworker/data/demo_set.json.gz).

Run it after any change to the plan, the players, the simulator, the equity workings or the
stored form (and raise plan.DATA_VERSION when the stored form or its numbers change):

    python3 standin/bench/make_demo_set.py

The worker reads this file at start instead of playing some 13,000 hands (which takes
far longer than its start-up allows); the tests check that it still matches the code.
Most of the time goes into the hero's all-in equity, worked out exactly (some 300 all-ins
before the flop at about half a second each): several minutes on a few cores.
"""

from __future__ import annotations

import sys
import time
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "worker"))

from tfworker.data.codec import PACKAGED_SET, make_set, write_set  # noqa: E402


def main() -> None:
    started = time.perf_counter()
    with ProcessPoolExecutor() as pool:
        data = make_set(mapper=lambda f, *args: pool.map(f, *args, chunksize=4))
    write_set(data, PACKAGED_SET)
    hands = sum(len(data[part]["hands"]) for part in ("main", "finals", "batch"))
    print(f"wrote {PACKAGED_SET}: {hands} hands in {time.perf_counter() - started:.1f} s")


if __name__ == "__main__":
    main()
