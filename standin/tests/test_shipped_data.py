"""What is shipped beside the packaged demo set (the readings of its hands, its ICM spots, the
All-in or Fold set) is what the code works out from the set now, and is used only for the
state of the set it was made for. After a change, run: python3 standin/bench/make_demo_set.py
--derived."""

import json
import unittest
from datetime import date
from unittest import mock

from tfworker.data import aof_set, decision_cache, decision_index, shipped
from tfworker.data.codec import PACKAGED_SET, read_set
from tfworker.data.database import Database
from tfworker.data.decisions import read_hand
from tfworker.routes import icm

STALE = "stale: run python3 standin/bench/make_demo_set.py --derived"
# One hand in this many is read again and compared (reading them all takes several seconds).
SAMPLE_EVERY = 20


def packaged_database(anchor: date = date(2026, 5, 2)) -> tuple[Database, str]:
    data = read_set(PACKAGED_SET)
    digest = shipped.file_digest(PACKAGED_SET)
    assert data is not None and digest is not None
    return Database(data, anchor), digest


class ShippedDataTest(unittest.TestCase):
    db: Database
    digest: str

    @classmethod
    def setUpClass(cls):
        cls.db, cls.digest = packaged_database()

    def test_the_readings_are_those_of_the_hands(self):
        view = self.db.view
        key = decision_cache.cache_key(view, self.digest)
        kept = decision_cache.load_file(shipped.READINGS_FILE, key, view)
        assert kept is not None, STALE
        self.assertEqual(sorted(kept), sorted(h.order for h in view.hands))
        for h in view.hands[::SAMPLE_EVERY]:
            played = self.db.played_hand(h, view)
            self.assertEqual(
                kept[h.order], read_hand(h.order, played.result, played.unmapped), STALE
            )

    def test_the_icm_spots_are_those_of_the_set(self):
        view = self.db.view
        shipped.made_from(self.db, self.digest)
        self.assertEqual(icm._shipped_index(self.db, view), icm.build_spot_index(self.db, view))

    def test_the_all_in_or_fold_set_is_the_one_played(self):
        rows = shipped.read_json(shipped.AOF_FILE, aof_set.rows_key())
        self.assertIsNotNone(rows, STALE)
        self.assertEqual(rows, json.loads(json.dumps(aof_set.play_rows())), STALE)


class OtherStatesTest(unittest.TestCase):
    def test_spots_of_another_state_are_worked_out(self):
        db, digest = packaged_database()
        shipped.made_from(db, digest)
        without = next(i for i, e in db.view.entries.items() if not e.has_money)
        db.save_payouts([without])
        self.assertIsNone(icm._shipped_index(db, db.view))
        # A database of another set (its digest unknown) never takes them either.
        other, _ = packaged_database()
        self.assertIsNone(icm._shipped_index(other, other.view))

    def test_an_import_reads_only_its_own_hands(self):
        db, digest = packaged_database()
        decision_index.ship_readings(db, shipped.READINGS_FILE, digest)
        first = decision_index.decision_index(db)
        self.assertEqual(len(first.hands), len(db.view.hands))
        added, _ = db.add_batch()
        self.assertGreater(added, 0)
        with mock.patch.object(decision_index, "read_hand", wraps=read_hand) as reading:
            grown = decision_index.decision_index(db)
        self.assertEqual(reading.call_count, added)
        self.assertEqual(len(grown.hands), len(db.view.hands))
        fresh = decision_index.build(db, db.view)
        self.assertEqual(grown.by_hand, fresh.by_hand)
        self.assertEqual(grown.player_seats, fresh.player_seats)


if __name__ == "__main__":
    unittest.main()
