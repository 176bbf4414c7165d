"""Fetched tournament results outlive the worker: the payout store under the data root, read
back by a new database and by a restarted worker."""

import json
import tempfile
import unittest
from pathlib import Path

from tfworker.data.database import Database
from tfworker.data.payouts import PAYOUTS_FILE, PayoutStore

from .demo_db import ANCHOR, demo_set
from .support import WorkerTestCase

READY = 60.0
DATA = demo_set()


def without_money(db: Database, count: int) -> list[int]:
    """The first entries of the set whose results are missing."""
    return sorted(i for i, e in db.view.entries.items() if not e.has_money)[:count]


class PayoutStoreTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.path = Path(self._tmp.name) / PAYOUTS_FILE

    def tearDown(self):
        self._tmp.cleanup()

    def database(self) -> Database:
        return Database(DATA, ANCHOR, payouts=PayoutStore(self.path))

    def test_fetched_results_are_there_after_a_restart(self):
        db = self.database()
        missing = without_money(db, 3)
        self.assertEqual(len(missing), 3)
        self.assertEqual(db.save_payouts(missing), 3)
        self.assertEqual(db.save_payouts(missing), 0)  # saved once

        again = self.database()
        self.assertTrue(all(again.view.entries[i].has_money for i in missing))
        # Nothing else changed.
        others = {i: e.has_money for i, e in again.view.entries.items() if i not in missing}
        self.assertEqual(
            others,
            {
                i: e.has_money
                for i, e in Database(DATA, ANCHOR).view.entries.items()
                if i not in missing
            },
        )

    def test_results_of_the_collected_batch_return_with_it(self):
        db = self.database()
        before = set(db.view.entries)
        db.add_batch()
        batch_missing = [i for i in without_money(db, 10_000) if i not in before][:2]
        self.assertTrue(batch_missing)
        db.save_payouts(batch_missing)

        again = self.database()
        self.assertFalse(any(i in again.view.entries for i in batch_missing))
        again.add_batch()
        self.assertTrue(all(again.view.entries[i].has_money for i in batch_missing))

    def test_a_file_that_cannot_be_read(self):
        # (file text, source ids read back)
        cases = [
            ("not json", set()),
            ('{"entries": "S1-1"}', set()),
            ('{"entries": ["S1-1", 7, "", null, "S2-1"]}', {"S1-1", "S2-1"}),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.path.parent.mkdir(parents=True, exist_ok=True)
                self.path.write_text(text)
                store = PayoutStore(self.path)
                self.assertEqual({s for s in ("S1-1", "S2-1") if s in store}, expected)
                if text == "not json":
                    # Kept aside for a look, not overwritten by the next save.
                    self.assertEqual(
                        self.path.with_name(self.path.name + ".unreadable").read_text(), text
                    )
                    self.assertFalse(self.path.exists())

    def test_a_failed_write_is_made_good_by_the_next(self):
        # The store's folder cannot be made while a file stands in its place.
        self.path.parent.parent.mkdir(parents=True, exist_ok=True)
        self.path.parent.write_text("in the way")
        store = PayoutStore(self.path)
        store.add(["S1-1"])
        self.assertTrue("S1-1" in store)  # counted for now
        self.path.parent.unlink()
        store.add(["S2-1"])
        self.assertEqual(json.loads(self.path.read_text()), {"entries": ["S1-1", "S2-1"]})


class RestartTest(WorkerTestCase, unittest.TestCase):
    def get(self, worker, route, params=None):
        answer = worker.call("analysis.get", {"route": route, "params": params or {}})
        self.assertTrue(answer["ok"], answer)
        self.assertEqual(answer["result"]["status"], 200, answer)
        return answer["result"]["data"]

    def test_a_restarted_worker_keeps_the_fetched_payouts(self):
        self.write_control({"hold": True})
        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        before = self.get(worker, "summary")["money"]
        self.assertLess(before["entries"], before["tournaments"])
        self.assertTrue(worker.call("collect.results", {})["ok"])
        self.write_control({"hold": True, "until": "end"})
        finished = worker.next_message(lambda m: m.get("event_code") == "job_finished", READY)
        fetched = finished["job"]["counters"]["results_payouts"]
        self.assertGreater(fetched, 0)
        after = self.get(worker, "summary")["money"]
        self.assertEqual(after["entries"], before["entries"] + fetched)
        self.assertEqual(worker.close(), 0)

        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        self.assertEqual(self.get(worker, "summary")["money"], after)
        self.assertEqual(worker.close(), 0)


if __name__ == "__main__":
    unittest.main()
