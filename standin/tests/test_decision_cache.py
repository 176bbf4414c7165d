"""The hands' readings kept under the data root: read back exactly as made, used only for the
state of the set they were made for, and never trusted when the file is not as written."""

import os
import tempfile
import threading
import time
import unittest
from pathlib import Path
from unittest import mock

from tfworker.data import decision_cache, decision_index
from tfworker.data.decisions import POT_MISMATCH, HandReading

from .demo_db import demo_database, fresh_database

DB = demo_database()
READINGS: dict = {}


class DecisionCacheTest(unittest.TestCase):
    index: decision_index.DecisionIndex
    saved: bytes

    @classmethod
    def setUpClass(cls):
        # Made once: every hand's reading, the index made from the hands (by reading them) and
        # the file that `save` writes of the readings (the tests place it where `load` looks).
        cls.index = decision_index.build(DB, DB.view, READINGS)
        with tempfile.TemporaryDirectory() as tmp:
            folder = Path(tmp) / decision_cache.CACHE_FOLDER
            decision_cache.save(folder, DB.view, READINGS)
            cls.saved = decision_cache.cache_file(
                folder, decision_cache.cache_key(DB.view)
            ).read_bytes()

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.folder = Path(self._tmp.name) / decision_cache.CACHE_FOLDER

    def tearDown(self):
        self._tmp.cleanup()

    def place_saved(self) -> Path:
        """The file of the readings as `save` writes it, in the folder; answers its path."""
        path = decision_cache.cache_file(self.folder, decision_cache.cache_key(DB.view))
        self.folder.mkdir(parents=True)
        path.write_bytes(self.saved)
        return path

    def test_readings_come_back_as_they_were_made(self):
        self.assertIsNone(decision_cache.load(self.folder, DB.view))
        self.place_saved()
        back = decision_cache.load(self.folder, DB.view)
        self.assertEqual(back, READINGS)
        # An index from them answers as one made from the hands.
        made = self.index
        kept = decision_index.build(DB, DB.view, back)
        for name in (
            "excluded",
            "hero_all",
            "pool_all",
            "player_seats",
            "hand_cells",
            "pool_totals",
        ):
            self.assertEqual(getattr(kept, name), getattr(made, name), name)

    def test_another_state_of_the_set_has_a_file_of_its_own(self):
        self.place_saved()
        grown = fresh_database()
        grown.add_batch()
        self.assertNotEqual(decision_cache.cache_key(grown.view), decision_cache.cache_key(DB.view))
        self.assertIsNone(decision_cache.load(self.folder, grown.view))

    def test_a_damaged_file_is_not_used(self):
        path = self.place_saved()
        good = path.read_bytes()
        head = len(decision_cache.MAGIC) + 8
        size = int.from_bytes(good[len(decision_cache.MAGIC) : head], "little")
        damages = [
            ("empty", b""),
            ("another kind of file", b"PK\x03\x04" + good[4:]),
            ("cut short", good[: len(good) // 2]),
            ("header not JSON", good[:head] + b"{" * size + good[head + size :]),
            ("body not compressed", good[: head + size] + b"\x00" * 64),
            (
                "header of another state",
                good.replace(decision_cache.cache_key(DB.view).encode(), b"0" * 64, 1),
            ),
            ("cut in the seats", good[: head + size + 100]),
        ]
        for name, data in damages:
            with self.subTest(name):
                path.write_bytes(data)
                self.assertIsNone(decision_cache.load(self.folder, DB.view))

    def test_each_players_seats_come_back_apart(self):
        index = self.index
        groups = {
            player: (seats, [index.hero_seats[s.hand] for s in seats if s.hand in index.hero_seats])
            for player, seats in index.player_seats.items()
        }
        path = Path(self._tmp.name) / "seats.bin"
        decision_cache.write_player_seats(path, "key", groups)
        kept = decision_cache.player_seats(path, "key")
        assert kept is not None
        for player, (seats, hero) in groups.items():
            self.assertEqual(kept.of_player(player), (seats, {s.hand: s for s in hero}))
        self.assertIsNone(decision_cache.player_seats(path, "another key"))
        self.assertIsNone(decision_cache.player_seats(path.with_name("missing"), "key"))
        good = path.read_bytes()
        for name, data in [
            ("empty", b""),
            ("another kind of file", b"PK\x03\x04" + good[4:]),
            ("cut short", good[: len(good) // 2]),
        ]:
            with self.subTest(name):
                path.write_bytes(data)
                self.assertIsNone(decision_cache.player_seats(path, "key"))

    def test_the_heros_decisions_come_back_apart(self):
        db = fresh_database()  # the hands of DB, in a database whose index is never built
        view = db.view
        # One hand with decisions of the hero excluded, as a hand that does not add up is.
        readings = dict(READINGS)
        hand = next(h.order for h in view.hands[100:] if self.index.hero["FLOP"].get(h.order))
        readings[hand] = HandReading([], [], POT_MISMATCH)
        made = decision_index.build(db, view, readings)
        path = Path(self._tmp.name) / "hero.bin"
        key = decision_cache.cache_key(view, "a set's digest")
        decision_cache.write_hero_file(path, key, view, readings)
        decision_index.ship_readings(db, path.with_name("missing"), path, "a set's digest")
        with mock.patch.object(decision_index, "decision_index", side_effect=AssertionError):
            part = decision_index.hero_index(db)
        for name in ("excluded", "hero", "hero_all", "hero_hands"):
            self.assertEqual(getattr(part, name), getattr(made, name), name)
        self.assertEqual(part.hand_cells["hero"], made.hand_cells["hero"])
        self.assertEqual(part.excluded, {hand: POT_MISMATCH})
        # A file that is not as written, or of another state, is never used: the hero's part
        # then comes from the whole index.
        good = path.read_bytes()
        head = len(decision_cache.HERO_MAGIC) + 8
        size = int.from_bytes(good[len(decision_cache.HERO_MAGIC) : head], "little")
        header = good[head : head + size]
        other = fresh_database()
        other.add_batch()
        damages = [
            ("empty", b""),
            ("a readings file", decision_cache.MAGIC + good[len(decision_cache.HERO_MAGIC) :]),
            ("cut short", good[: len(good) // 2]),
            ("body not compressed", good[: head + size] + b"\x00" * 64),
            ("an exclusion of no hand", good.replace(b'"excluded":[[', b'"excluded":[[99999', 1)),
            ("an exclusion unexplained", good.replace(b'"excluded":[[', b'"excluded":[[0,1],[', 1)),
            ("more decisions than written", good.replace(b'"count":', b'"count":1', 1)),
        ]
        self.assertIn(b'"excluded":[[', header)
        for name, data in damages:
            with self.subTest(name):
                path.write_bytes(data)
                with self.assertRaises((OSError, *decision_cache.UNUSABLE)):
                    decision_cache.read_hero_file(path, key, view)
        path.write_bytes(good)
        with self.assertRaises(decision_cache.BadCache):
            decision_cache.read_hero_file(path, decision_cache.cache_key(other.view), other.view)
        damaged = fresh_database()
        decision_index.ship_readings(damaged, path.with_name("missing"), path, "another digest")
        with mock.patch.object(decision_index, "decision_index", return_value=made) as whole:
            self.assertIs(decision_index.hero_index(damaged), made)
        whole.assert_called_once()

    def test_only_the_newest_files_are_kept(self):
        self.folder.mkdir(parents=True)
        older, newer = self.folder / "decisions-older.bin", self.folder / "decisions-newer.bin"
        for age, path in ((2000, older), (1000, newer)):
            path.write_bytes(b"a file of another state")
            os.utime(path, (time.time() - age, time.time() - age))
        decision_cache.save(self.folder, DB.view, READINGS)
        kept = {p.name for p in self.folder.glob("decisions-*.bin")}
        self.assertEqual(len(kept), decision_cache.KEPT_FILES)
        self.assertIn(newer.name, kept)
        self.assertNotIn(older.name, kept)
        # The file of this state as `save` writes it (test_readings_come_back_as_they_were_made
        # reads it back).
        target = decision_cache.cache_file(self.folder, decision_cache.cache_key(DB.view))
        self.assertEqual(target.read_bytes(), self.saved)

    def test_a_folder_that_cannot_be_written_costs_only_time(self):
        self.folder.parent.mkdir(parents=True)
        self.folder.write_text("in the way")
        decision_cache.save(self.folder, DB.view, READINGS)  # logged, not raised
        self.assertIsNone(decision_cache.load(self.folder, DB.view))

    def test_the_index_keeps_its_readings_for_the_next_start(self):
        db = fresh_database()
        decision_index.keep_readings_under(db, self.folder)
        # The index reads every hand (none is known); each reading is the one the class
        # set-up made of the same hand, rather than made a second time.
        with mock.patch.object(
            decision_index, "read_hand", side_effect=lambda order, *_: READINGS[order]
        ) as reading:
            decision_index.decision_index(db)
        self.assertEqual(reading.call_count, len(READINGS))
        path = decision_cache.cache_file(self.folder, decision_cache.cache_key(db.view))
        for thread in threading.enumerate():
            if thread.name == "decision-cache":
                thread.join(300)
        self.assertTrue(path.exists())
        # The next start finds the file of its state: the readings as `save` writes them.
        again = fresh_database()
        decision_index.keep_readings_under(again, self.folder)
        found = decision_cache.cache_file(self.folder, decision_cache.cache_key(again.view))
        self.assertEqual(found.read_bytes(), self.saved)


if __name__ == "__main__":
    unittest.main()
