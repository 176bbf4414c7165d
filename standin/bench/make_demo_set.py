"""Writes the packaged demo analysis set (tfworker/data/demo_set.json.gz).

Run it after any change to the plan, the players, the simulator, the equity workings or the
stored form (and raise plan.DATA_VERSION when the stored form or its numbers change):

    python3 standin/bench/make_demo_set.py

The worker reads this file at start instead of playing some 13,000 hands (which takes
far longer than its start-up allows); the tests check that it still matches the code.
Most of the time goes into the hero's all-in equity, worked out exactly (some 300 all-ins
before the flop at about a tenth of a second each): some 40 s of CPU in all.

It then writes what follows from the set alone, shipped beside it (see tfworker/data/
shipped.py): the readings of its hands (and the hero's decisions apart), its ICM spots, the
All-in or Fold set, the list of its opponents and each one's seats. After a change to the code
that works these out (and not the set), rewrite only them, in seconds:

    python3 standin/bench/make_demo_set.py --derived
"""

from __future__ import annotations

import sys
import time
from concurrent.futures import ProcessPoolExecutor
from datetime import date
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "worker"))

from tfworker.data import (  # noqa: E402
    aof_set,
    decision_cache,
    decision_index,
    opponents,
    shipped,
)
from tfworker.data.codec import PACKAGED_SET, make_set, read_set, write_set  # noqa: E402
from tfworker.data.database import Database  # noqa: E402
from tfworker.routes import icm  # noqa: E402

# Any day: nothing shipped holds a date.
ANCHOR = date(2026, 3, 15)


def write_derived() -> None:
    """Writes what follows from the packaged set, keyed by the set's digest."""
    started = time.perf_counter()
    data = read_set(PACKAGED_SET)
    digest = shipped.file_digest(PACKAGED_SET)
    if data is None or digest is None:
        raise SystemExit(f"{PACKAGED_SET} is missing or stale: make it first")
    db = Database(data, ANCHOR)
    view = db.view
    readings: dict = {}
    index = decision_index.build(db, view, readings)
    key = decision_cache.cache_key(view, digest)
    decision_cache.write_file(shipped.READINGS_FILE, key, view, readings, level=9)
    decision_cache.write_hero_file(shipped.HERO_FILE, key, view, readings)
    spots = icm.build_spot_index(db, view)
    shipped.write_json(shipped.ICM_FILE, icm.spots_key(view, digest), icm.spots_payload(spots))
    shipped.write_json(shipped.AOF_FILE, aof_set.rows_key(), aof_set.play_rows())
    table = opponents.build_table(db, index)
    shipped.write_json(
        shipped.OPPONENTS_FILE,
        opponents.list_key(view, digest),
        opponents.list_payload(table, view),
    )
    decision_cache.write_player_seats(
        shipped.SEATS_FILE, opponents.seats_key(view, digest), opponents.seats_groups(table)
    )
    files = (
        shipped.READINGS_FILE,
        shipped.HERO_FILE,
        shipped.ICM_FILE,
        shipped.AOF_FILE,
        shipped.OPPONENTS_FILE,
        shipped.SEATS_FILE,
    )
    for path in files:
        print(f"wrote {path}: {path.stat().st_size} bytes")
    print(f"derived data in {time.perf_counter() - started:.1f} s")


def main() -> None:
    if sys.argv[1:] != ["--derived"]:
        started = time.perf_counter()
        with ProcessPoolExecutor() as pool:
            data = make_set(mapper=lambda f, *args: pool.map(f, *args, chunksize=4))
        write_set(data, PACKAGED_SET)
        hands = sum(len(data[part]["hands"]) for part in ("main", "finals", "batch"))
        print(f"wrote {PACKAGED_SET}: {hands} hands in {time.perf_counter() - started:.1f} s")
    write_derived()


if __name__ == "__main__":
    main()
