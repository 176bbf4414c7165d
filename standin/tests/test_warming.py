"""Work done ahead of the first question: the decision index of each new state of the set and
the Action Profit summaries of whole streets, both in the background."""

import gc
import tempfile
import threading
import time
import unittest
from pathlib import Path
from unittest import mock

from tfworker import routes
from tfworker.data import collections_held, decision_index
from tfworker.data.decision_index import BET_STREETS
from tfworker.data.service import AnalysisService, warms_ahead

from .demo_db import ANCHOR, fresh_database, ship_readings

WAIT = 300.0  # generous: a busy machine builds an index in well under a minute


def wait_for(condition, what: str) -> None:
    deadline = time.monotonic() + WAIT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"still waiting for {what}")
        time.sleep(0.05)


def index_is_kept(view) -> bool:
    return any(hands is view.hands for hands, _ in decision_index._INDEXES)


def kept_index(view):
    return next(index for hands, index in decision_index._INDEXES if hands is view.hands)


def collected(thing) -> bool:
    """Whether the cyclic garbage collector's runs still walk `thing`."""
    return any(o is thing for o in gc.get_objects())


class GrowthTest(unittest.TestCase):
    def test_listeners_hear_of_imports_that_add_hands(self):
        db = fresh_database()
        heard = []
        db.on_growth(lambda: heard.append(len(db.view.hands)))
        before = len(db.view.hands)
        added, _ = db.add_batch()
        self.assertEqual(heard, [before + added])  # after the new state is in place
        self.assertEqual(db.add_batch(), (0, 0))
        self.assertEqual(heard, [before + added])  # nothing added, nobody told


class WholeStreetsTest(unittest.TestCase):
    def test_warming_works_out_the_same_answers_as_a_question_would(self):
        db = fresh_database()
        ship_readings(db)
        decision_index.warm(db).join(WAIT)
        index = decision_index.decision_index(db)
        self.assertEqual(
            set(index.whole_street),
            {(subject, street, "act") for subject in ("hero", "pool") for street in BET_STREETS},
        )
        warmed = {
            key: routes.get(
                db, "action_profit/summary", {"ap_street": key[1], "ap_subject": key[0]}
            )
            for key in index.whole_street
        }
        index.whole_street.clear()
        for (subject, street, _), answer in warmed.items():
            with self.subTest(subject=subject, street=street):
                self.assertEqual(answer["status"], 200)
                self.assertEqual(
                    routes.get(
                        db, "action_profit/summary", {"ap_street": street, "ap_subject": subject}
                    ),
                    answer,
                )


class ServiceTest(unittest.TestCase):
    def test_the_index_of_an_import_is_built_before_anyone_asks(self):
        with tempfile.TemporaryDirectory() as tmp:
            service = AnalysisService(ANCHOR, Path(tmp)).start()
            db = service.database(WAIT)
            wait_for(lambda: index_is_kept(db.view), "the index of the set at start")
            # Collections are held off while the index is built, and its objects are left out
            # of the later ones (each walk of them held the interpreter from every question).
            wait_for(gc.isenabled, "collections on again after the warm-up")
            self.assertFalse(collected(kept_index(db.view)))
            db.add_batch()
            grown = db.view
            wait_for(lambda: index_is_kept(grown), "the index of the set with the import")
            wait_for(gc.isenabled, "collections on again after the import's warm-up")
            self.assertFalse(collected(kept_index(grown)))

    def test_a_worker_told_not_to_warm_works_out_nothing_ahead(self):
        cases: list[tuple[dict[str, str], bool]] = [
            ({}, True),
            ({"TFW_WARM": "1"}, True),
            ({"TFW_WARM": "0"}, False),
        ]
        for environ, warms in cases:
            with self.subTest(environ=environ):
                self.assertEqual(warms_ahead(environ), warms)
        with tempfile.TemporaryDirectory() as tmp, mock.patch.object(
            decision_index, "warm"
        ) as warm:
            service = AnalysisService(ANCHOR, Path(tmp), warm=False).start()
            # Nor is the set read before it is asked for.
            self.assertIsNone(service._thread.ident)
            db = service.database(WAIT)
            # The service is ready only once its warm-up would have started.
            warm.assert_not_called()
            self.assertIsNotNone(db.charts)
            db.add_batch()
            warm.assert_not_called()


class CollectionsHeldTest(unittest.TestCase):
    def tearDown(self):
        gc.unfreeze()
        gc.enable()

    def test_collections_stay_off_until_the_last_holder_lets_go(self):
        for on_before in (True, False):
            with self.subTest(on_before=on_before):
                (gc.enable if on_before else gc.disable)()
                go = threading.Event()
                worker = threading.Thread(target=go.wait)
                worker.start()
                watcher = collections_held.while_running([worker])
                collections_held.hold()  # another holder, let go first
                self.assertFalse(gc.isenabled())
                collections_held.release()
                self.assertFalse(gc.isenabled())  # the worker still runs
                made: list[list] = [[]]  # made while collections are held off
                go.set()
                watcher.join(WAIT)
                self.assertEqual(gc.isenabled(), on_before)
                self.assertFalse(collected(made))


if __name__ == "__main__":
    unittest.main()
