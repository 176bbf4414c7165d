"""What is shipped beside the packaged demo set (the readings of its hands and the hero's
decisions apart, its ICM spots, the All-in or Fold set, the opponents' list and each one's
seats) is what the code works out from the set now, and is used only for the state of the set
it was made for. After a change, run: python3 standin/bench/make_demo_set.py --derived."""

import contextlib
import dataclasses
import itertools
import json
import threading
import unittest
from datetime import date
from typing import Iterator
from unittest import mock

from tests.demo_db import demo_set
from tests.support import WAIT
from tfworker.data import aof_set, decision_cache, decision_index, opponents, shipped
from tfworker.data.codec import PACKAGED_SET
from tfworker.data.database import Database, View
from tfworker.data.decisions import read_hand
from tfworker.routes import action_profit, icm, players

STALE = "stale: run python3 standin/bench/make_demo_set.py --derived"
# One hand in this many is read again and compared (reading them all takes several seconds).
SAMPLE_EVERY = 20


def packaged_database(anchor: date = date(2026, 5, 2)) -> tuple[Database, str]:
    digest = shipped.file_digest(PACKAGED_SET)
    assert digest is not None
    return Database(demo_set(), anchor), digest


# What the shipped readings file gives for a key and the hands of a state, read once per
# process (every packaged database's first state has the same hands, so the same key).
_READ: dict[tuple, dict | None] = {}
_LOAD_FILE = decision_cache.load_file


def load_file_once(path, key: str, view: View) -> dict | None:
    """decision_cache.load_file, the shipped readings file read once per process and its
    readings given out again (a copy, so the index may add to it); any other file as ever."""
    if path != shipped.READINGS_FILE:
        return _LOAD_FILE(path, key, view)
    asked = (key, tuple(h.order for h in view.hands))
    if asked not in _READ:
        _READ[asked] = _LOAD_FILE(path, key, view)
    found = _READ[asked]
    return None if found is None else dict(found)


# For the tests of a first start: each of their databases takes the shipped readings.
shipped_file_read_once = mock.patch.object(decision_cache, "load_file", load_file_once)


def shipped_readings(view: View, digest: str) -> dict:
    """The shipped readings of the packaged state of the set `view` holds; a copy, so a test
    may add to it."""
    readings = load_file_once(shipped.READINGS_FILE, decision_cache.cache_key(view, digest), view)
    assert readings is not None, STALE
    return readings


def shipped_index(db: Database, digest: str) -> decision_index.DecisionIndex:
    """The index of the packaged state of the set, from its shipped readings (quicker than
    reading every hand; test_the_readings_are_those_of_the_hands holds them true)."""
    return decision_index.build(db, db.view, shipped_readings(db.view, digest))


def grown_index(db: Database, before: View, digest: str) -> decision_index.DecisionIndex:
    """The index of the database's set grown from the packaged state `before`, made anew: each
    hand there before (the same hand, wherever the import put it) from its shipped reading
    (test_the_readings_are_those_of_the_hands holds them true), the others read."""
    kept = shipped_readings(before, digest)
    was = {id(h): kept[h.order] for h in before.hands}
    readings = {h.order: was[id(h)] for h in db.view.hands if id(h) in was}
    assert len(readings) == len(before.hands)
    return decision_index.build(db, db.view, readings)


def summaries(table: opponents.OpponentList) -> list[dict]:
    """Each opponent as the list shows him, in the table's order."""
    members = [f.name for f in dataclasses.fields(opponents.OpponentSummary)]
    return [{name: getattr(o, name) for name in members} for o in table.by_id.values()]


# The opponents' list asked in ways that each take another part of it.
LIST_QUERIES: list[dict] = [
    {"lang": "en", "size": 100},
    {"size": 500, "page": 2, "sort": "nickname", "dir": "asc"},
    {"sort": "bb100", "min_hands": 20},
    {"sort": "three_bet", "type": "fish"},
    {"sort": "last_seen", "q": "a"},
    {"sort": "af", "dir": "asc", "size": 7, "page": 3},
]


def list_answers(db: Database) -> list[dict]:
    return [players.players(db, q) for q in LIST_QUERIES] + [players.notes_status(db)]


def page_answers(db: Database, ids: list[str]) -> list[dict]:
    """The pages of these opponents (and of no one: an unknown id) in both languages."""
    return [
        answer
        for player_id in ids + ["999999999", "x"]
        for answer in (
            players.player(db, player_id),
            players.profile(db, player_id, {"lang": "en"}),
            players.profile(db, player_id, {"lang": "vi"}),
        )
    ]


def some_ids(answers: list[dict]) -> list[str]:
    """Opponents met often and seldom, from the list answers."""
    return [item["id"] for answer in answers[:6] for item in answer["data"]["items"][:2]]


# The hero's Action Profit routes asked in ways that each count another part of his decisions:
# whole streets, the shared filters, the Action Profit filters and a selection.
HERO_QUERIES: list[tuple] = [
    (route, {"ap_street": street})
    for street in ("PREFLOP", "FLOP", "TURN", "RIVER")
    for route in (action_profit.matrix, action_profit.summary, action_profit.occurrences)
] + [
    (action_profit.matrix, {"ap_street": "FLOP", "date_from": "2026-02-01", "ap_pot": "srp"}),
    (action_profit.matrix, {"ap_street": "PREFLOP", "pos": "BTN", "ap_subject": "hero"}),
    (action_profit.summary, {"ap_street": "TURN", "ap_group": "month", "ap_act": "bet"}),
    (action_profit.summary, {"ap_street": "FLOP", "ap_group": "strength", "ap_rel": "ip"}),
    (action_profit.summary, {"ap_street": "PREFLOP", "ap_group": "position", "hero": "1"}),
    (action_profit.occurrences, {"ap_street": "RIVER", "sort": "ap", "dir": "asc", "page": 2}),
    (action_profit.occurrences, {"ap_street": "FLOP", "ap_spot": "vs_cbet", "size": 7}),
    (action_profit.occurrences, {"ap_street": "PREFLOP", "date_to": "2026-02-20", "page": 3}),
]


def hero_answers(db: Database) -> list[dict]:
    """The hero's Action Profit, and every decision of some hands."""
    return [route(db, dict(params)) for route, params in HERO_QUERIES] + [
        action_profit.hand(db, h.hand_id) for h in db.view.hands[::1500]
    ]


class ShippedDataTest(unittest.TestCase):
    db: Database
    digest: str

    index: decision_index.DecisionIndex

    @classmethod
    def setUpClass(cls):
        cls.db, cls.digest = packaged_database()
        cls.index = shipped_index(cls.db, cls.digest)

    def test_the_readings_are_those_of_the_hands(self):
        view = self.db.view
        kept = shipped_readings(view, self.digest)
        self.assertEqual(sorted(kept), sorted(h.order for h in view.hands))
        for h in view.hands[::SAMPLE_EVERY]:
            played = self.db.played_hand(h, view)
            self.assertEqual(
                kept[h.order], read_hand(h.order, played.result, played.unmapped), STALE
            )

    def test_the_heros_decisions_are_those_of_the_index(self):
        view, index = self.db.view, self.index
        key = decision_cache.cache_key(view, self.digest)
        try:
            kept = decision_index.build_hero(
                view, *decision_cache.read_hero_file(shipped.HERO_FILE, key, view)
            )
        except decision_cache.BadCache:
            self.fail(STALE)
        self.assertEqual(kept.excluded, index.excluded, STALE)
        self.assertEqual(kept.hero_all, index.hero_all, STALE)

    def test_the_icm_spots_are_those_of_the_set(self):
        view = self.db.view
        shipped.made_from(self.db, self.digest)
        self.assertEqual(icm._shipped_index(self.db, view), icm.build_spot_index(self.db, view))

    def test_the_opponents_list_is_the_one_counted(self):
        shipped.made_from(self.db, self.digest)
        kept = opponents.shipped_list(self.db, self.db.view)
        assert kept is not None, STALE
        counted = opponents.build_table(self.db, self.index)
        self.assertEqual(summaries(kept), summaries(counted), STALE)
        self.assertEqual(kept.ai_notes, counted.ai_notes, STALE)
        self.assertEqual(kept.pool, counted.pool, STALE)

    def test_each_opponents_seats_are_those_of_the_index(self):
        index = self.index
        kept = decision_cache.player_seats(
            shipped.SEATS_FILE, opponents.seats_key(self.db.view, self.digest)
        )
        assert kept is not None, STALE
        for player_id, seats in index.player_seats.items():
            hero = {s.hand: index.hero_seats[s.hand] for s in seats if s.hand in index.hero_seats}
            self.assertEqual(kept.of_player(player_id), (seats, hero), STALE)
        self.assertIsNone(kept.of_player(max(index.player_seats) + 1))

    def test_the_all_in_or_fold_set_is_the_one_played(self):
        rows = shipped.read_json(shipped.AOF_FILE, aof_set.rows_key())
        self.assertIsNotNone(rows, STALE)
        # Every deal is played again. Working out the EV of every all-in takes most of a
        # minute, so every twentieth is worked out again here and the others are taken from
        # the file in the order they are asked for (test_numbers_check holds each of them to
        # every board dealt out).
        assert rows is not None
        evs = iter(r[11] for r in rows if r[8] == "allin" and any(d[3] == "allin" for d in r[12]))
        asked = itertools.count()

        def allin_ev(holes, put, shovers, me) -> float:
            ev = next(evs)
            return aof_set._allin_ev(holes, put, shovers, me) if next(asked) % 20 == 0 else ev

        played = aof_set.play_rows(aof_set.SEED, allin_ev)
        self.assertIsNone(next(evs, None), "an all-in of the file was not asked for")
        self.assertEqual(rows, json.loads(json.dumps(played)), STALE)


@contextlib.contextmanager
def index_build_held(db: Database) -> Iterator[threading.Event]:
    """Warms the index of `db` with its build held until the block ends; yields an event set
    once the build goes on (so a route that waited for the index would only have come back
    once the hold gave up, with the event set)."""
    started, release, building = threading.Event(), threading.Event(), threading.Event()
    build = decision_index.build

    def held_build(*args, **kwargs):
        started.set()
        release.wait(WAIT)
        building.set()
        return build(*args, **kwargs)

    with mock.patch.object(decision_index, "build", held_build):
        warming = decision_index.warm(db)
        try:
            assert started.wait(WAIT)
            yield building
        finally:
            release.set()
            warming.join(WAIT)
    assert not warming.is_alive()


@shipped_file_read_once
class FirstStartTest(unittest.TestCase):
    def test_the_opponent_screens_answer_before_the_index_is_built(self):
        db, digest = packaged_database()
        shipped.made_from(db, digest)
        decision_index.ship_readings(db, shipped.READINGS_FILE, shipped.HERO_FILE, digest)
        with index_build_held(db) as building:
            early = list_answers(db)
            ids = some_ids(early)
            early += page_answers(db, ids)
            self.assertFalse(building.is_set())
        with mock.patch.object(opponents, "shipped_list", return_value=None):
            counted = list_answers(db) + page_answers(db, ids)
        self.assertEqual(len(set(ids)), 12)
        self.assertEqual(early, counted)
        self.assertEqual(early[0]["data"]["total"], len(opponent_ids(db)))

    def test_the_action_profit_of_the_hero_and_of_hands_answers_before_the_index(self):
        db, digest = packaged_database()
        decision_index.ship_readings(db, shipped.READINGS_FILE, shipped.HERO_FILE, digest)
        with index_build_held(db) as building:
            early = hero_answers(db)
            self.assertFalse(building.is_set())
        self.assertIsNotNone(decision_index.built_index(db.view))
        self.assertEqual(early, hero_answers(db))
        # Every query found decisions of the hero (an empty answer would prove little).
        for answer in early:
            data = answer["data"]
            found = data.get("spots") or data.get("groups") or data.get("items")
            self.assertTrue(found or data.get("decisions"), data)


def opponent_ids(db: Database) -> set[int]:
    return set(opponents.opponent_table(db).by_id)


@shipped_file_read_once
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

    def test_the_opponents_of_another_state_are_counted(self):
        db, digest = packaged_database()
        shipped.made_from(db, digest)
        decision_index.ship_readings(db, shipped.READINGS_FILE, shipped.HERO_FILE, digest)
        packaged = db.view
        before = opponents.shipped_list(db, db.view)
        assert before is not None, STALE
        added, _ = db.add_batch()
        self.assertGreater(added, 0)
        self.assertIsNone(opponents.shipped_list(db, db.view))
        grown = list_answers(db)
        fresh = opponents.build_table(db, grown_index(db, packaged, digest))
        self.assertNotEqual(summaries(before), summaries(fresh))
        self.assertEqual(summaries(opponents.opponent_list(db)), summaries(fresh))
        self.assertEqual(grown[0]["data"]["total"], len(fresh.by_id))
        # A database of another set (its digest unknown) never takes the list either.
        other, _ = packaged_database()
        self.assertIsNone(opponents.shipped_list(other, other.view))

    def test_an_import_reads_only_its_own_hands(self):
        db, digest = packaged_database()
        decision_index.ship_readings(db, shipped.READINGS_FILE, shipped.HERO_FILE, digest)
        first = decision_index.decision_index(db)
        self.assertEqual(len(first.hands), len(db.view.hands))
        before = db.view
        added, _ = db.add_batch()
        self.assertGreater(added, 0)
        with mock.patch.object(decision_index, "read_hand", wraps=read_hand) as reading:
            grown = decision_index.decision_index(db)
        self.assertEqual(reading.call_count, added)
        self.assertEqual(len(grown.hands), len(db.view.hands))
        fresh = grown_index(db, before, digest)
        self.assertEqual(grown.by_hand, fresh.by_hand)
        self.assertEqual(grown.player_seats, fresh.player_seats)


if __name__ == "__main__":
    unittest.main()
