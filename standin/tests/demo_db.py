"""The packaged demo set and one database over it, read once per test process.

Test modules share `demo_database()`: they read it and never change it for good. A test that
has to change a part of it (its reviews, its notes, its view) swaps that part for the length of
the test (`unittest.mock.patch.object`) or builds its own with `fresh_database`.
"""

from __future__ import annotations

import functools
from datetime import date

from tfworker.data import codec, decision_index, shipped
from tfworker.data.database import Database

# The day the demo set is seen from, so that every date in it is fixed.
ANCHOR = date(2026, 3, 11)


@functools.cache
def demo_set() -> dict:
    """The packaged set as stored (codec.read_set); shared, so never change it."""
    data = codec.read_set(codec.PACKAGED_SET)
    assert (
        data is not None
    ), "the packaged demo set is missing or stale: run standin/bench/make_demo_set.py"
    return data


@functools.cache
def demo_database() -> Database:
    """The shared database over the packaged set, seen from ANCHOR."""
    return fresh_database()


def fresh_database(anchor: date = ANCHOR, **options) -> Database:
    """A database of its own over the packaged set (options as for Database)."""
    return Database(demo_set(), anchor, **options)


def ship_readings(db: Database) -> None:
    """Has the decision index of `db` (over the packaged set) made from the shipped readings of
    its hands, as the worker's first start does, rather than by reading all 13,000 of them
    (test_shipped_data holds the shipped readings equal to the hands')."""
    digest = shipped.file_digest(codec.PACKAGED_SET)
    assert digest is not None, "the packaged demo set is missing"
    decision_index.ship_readings(db, shipped.READINGS_FILE, shipped.HERO_FILE, digest)
