"""aof.summary and aof.players over the demo All-in or Fold set: totals that agree by stake,
position and spot, the chart's rule, the filters, the opponents and a collection's new hands."""

import unittest
from datetime import date
from types import SimpleNamespace

from typing import Any

from tfworker.data import aof_set
from tfworker.data.aof_set import ALLIN, FOLD, AofStore, chart_action
from tfworker.data.cards import all_classes
from tfworker.data.equity import class_strength
from tfworker.methods import aof as methods
from tfworker.methods import build_registry
from tfworker.protocol import MethodError

from .demo_db import ANCHOR


STORE = aof_set.store(ANCHOR)
CTX: Any = SimpleNamespace(analysis=SimpleNamespace(anchor=ANCHOR), has_analysis=True)


def summary(**params):
    return methods.summary(CTX, params)


class TotalsAgreeTest(unittest.TestCase):
    def assertBlocksAddUp(
        self, blocks: dict, total: dict, members=("hands", "net_bb", "ev_bb", "money")
    ):
        for member in members:
            self.assertAlmostEqual(
                sum(b[member] for b in blocks.values()), total[member], delta=0.05, msg=member
            )

    def test_by_stake_position_and_spot(self):
        cases: list[dict[str, str]] = [
            {},
            {"stake": "0.25/0.50"},
            {"from": "2026-02-01", "to": "2026-02-20"},
        ]
        for params in cases:
            with self.subTest(params=params):
                answer = summary(**params)
                total = answer["total"]
                self.assertGreater(total["hands"], 0)
                self.assertBlocksAddUp(answer["by_stake"], total)
                self.assertBlocksAddUp(answer["by_position"], total)
                walks = sum(1 for h in STORE.hands if h.spot is None and _in(h, params))
                self.assertEqual(
                    sum(b["hands"] for b in answer["by_spot"].values()), total["hands"] - walks
                )
                self.assertAlmostEqual(
                    total["luck_bb"], total["net_bb"] - total["ev_bb"], delta=0.02
                )
                chart = answer["chart"]
                decisions = total["hands"] - walks
                self.assertEqual(chart["followed"]["hands"] + chart["deviated"]["hands"], decisions)
                self.assertEqual(
                    chart["too_loose"]["hands"] + chart["too_tight"]["hands"],
                    chart["deviated"]["hands"],
                )
                self.assertEqual(len(answer["deviations"]), chart["deviated"]["hands"])
                self.assertEqual(chart["too_loose"]["allin_pct"], 100.0)
                self.assertEqual(chart["too_tight"]["allin_pct"], 0.0)
                for dev in answer["deviations"]:
                    self.assertIn((dev["action"], dev["chart"]), ((ALLIN, FOLD), (FOLD, ALLIN)))
                played = [d["played_at"] for d in answer["deviations"]]
                self.assertEqual(played, sorted(played, reverse=True))
                self.assertLessEqual(answer["from"], answer["to"])

    def test_a_stake_and_dates_narrow_the_hands(self):
        every = summary()
        for stake, block in every["by_stake"].items():
            with self.subTest(stake=stake):
                self.assertEqual(summary(stake=stake)["total"], block)
        self.assertEqual(every["stakes"], ["0.10/0.20", "0.25/0.50", "1/2"])
        narrow = summary(**{"from": "2026-02-01", "to": "2026-02-10"})
        self.assertGreaterEqual(narrow["from"], "2026-02-01")
        self.assertLessEqual(narrow["to"], "2026-02-10")
        self.assertLess(narrow["total"]["hands"], every["total"]["hands"])
        unknown = summary(stake="5/10")
        self.assertEqual(
            (unknown["total"]["hands"], unknown["stakes"], unknown["deviations"]),
            (0, every["stakes"], []),
        )
        self.assertIsNone(unknown["total"]["allin_pct"])
        self.assertEqual(summary(stake="", **{"from": ""}), every)

    def test_bad_parameters(self):
        bad: list[dict] = [
            {"from": "2026-2-1"},
            {"to": "2026-02-30"},
            {"stake": 5},
            {"from": ["2026-02-01"]},
        ]
        for params in bad:
            with self.subTest(params=params):
                with self.assertRaises(MethodError) as caught:
                    methods.summary(CTX, params)
                self.assertEqual(caught.exception.error_code, "BAD_REQUEST")
        with self.assertRaises(MethodError):
            methods.players(CTX, {"stake": 1})

    def test_the_methods_are_answered(self):
        registry = build_registry()
        for name in ("aof.summary", "aof.players"):
            self.assertIsNotNone(registry.get(name), name)

    def test_without_an_analysis_there_are_no_hands(self):
        bare: Any = SimpleNamespace(analysis=None, has_analysis=False)
        answer = methods.summary(bare, {})
        self.assertEqual(
            (answer["total"]["hands"], answer["stakes"], answer["last_collected_at"]), (0, [], None)
        )
        self.assertEqual(
            methods.players(bare, {}), {"players": [], "naming": {"aliases": 0, "named": 0}}
        )


def _in(h, params):
    return (
        (not params.get("stake") or h.stake == params["stake"])
        and (not params.get("from") or h.day >= params["from"])
        and (not params.get("to") or h.day <= params["to"])
    )


class ChartRuleTest(unittest.TestCase):
    def test_stronger_hands_are_never_folded_where_weaker_go_all_in(self):
        ranked = sorted(all_classes(), key=lambda c: -class_strength()[c])
        for position, spot in (
            ("CO", "first_in"),
            ("BTN", "first_in"),
            ("SB", "first_in"),
            ("BB", "vs_SB"),
            ("SB", "vs_BTN"),
            ("BB", "vs_multi"),
        ):
            with self.subTest(position=position, spot=spot):
                actions = [chart_action(position, spot, c) for c in ranked]
                self.assertEqual(actions[0], ALLIN)
                self.assertEqual(chart_action(position, spot, "72o"), FOLD)
                first_fold = actions.index(FOLD)
                self.assertTrue(all(a == FOLD for a in actions[first_fold:]))
        widths = [
            sum(chart_action(p, "first_in", c) == ALLIN for c in ranked)
            for p in ("CO", "BTN", "SB")
        ]
        self.assertEqual(widths, sorted(widths))
        self.assertLess(widths[0], widths[-1])


class PlayersTest(unittest.TestCase):
    def test_named_players_and_their_spots(self):
        for stake in (None, "1/2"):
            with self.subTest(stake=stake):
                answer = methods.players(CTX, {"stake": stake} if stake else {})
                players = answer["players"]
                self.assertTrue(players)
                self.assertEqual(answer["naming"]["named"], len(players))
                self.assertGreaterEqual(answer["naming"]["aliases"], len(players))
                pool = summary(**({"stake": stake} if stake else {}))["pool"]
                for p in players:
                    self.assertTrue(p["nickname"])
                    self.assertEqual(p["decisions"], p["first_in"]["n"] + p["facing"]["n"])
                    self.assertEqual(sum(s["n"] for s in p["spots"].values()), p["decisions"])
                    for key, spot in p["spots"].items():
                        self.assertEqual(spot["pool_pct"], pool[key]["allin_pct"])
                    for shown in p["shown"]:
                        self.assertEqual(shown["action"], ALLIN)
                decisions = [p["decisions"] for p in players]
                self.assertEqual(decisions, sorted(decisions, reverse=True))
        everyone = methods.players(CTX, {})["naming"]
        self.assertLess(everyone["named"], everyone["aliases"])


class CollectionTest(unittest.TestCase):
    def test_a_collection_brings_the_held_sessions_once(self):
        other = AofStore(date(2026, 1, 5))
        again = AofStore(date(2026, 1, 5))
        self.assertEqual(other.hands, again.hands)
        before = len(other.hands)
        waiting = other.waiting
        newest = max(h.day for h in other.hands)
        self.assertGreater(waiting, 0)
        self.assertEqual(other.collect(), waiting)
        self.assertEqual(len(other.hands), before + waiting)
        self.assertGreater(max(h.day for h in other.hands), newest)
        played = [h.played_at for h in other.hands]
        self.assertEqual(played, sorted(played))
        self.assertEqual((other.collect(), other.waiting), (0, 0))

    def test_the_functions_a_collection_calls(self):
        anchor = date(2025, 11, 2)
        waiting = aof_set.aof_hands_waiting(anchor)
        self.assertGreater(waiting, 0)
        self.assertEqual(aof_set.collect_aof_hands(anchor), waiting)
        self.assertEqual(
            (aof_set.aof_hands_waiting(anchor), aof_set.collect_aof_hands(anchor)), (0, 0)
        )


if __name__ == "__main__":
    unittest.main()
