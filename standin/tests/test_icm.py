"""ICM: the Harville model against hand-worked cases, one spot worked through, and the
icm route over the demo set (its spots, the hand record's spot, payout coverage)."""

import dataclasses
import unittest

from tfworker import routes
from tfworker.data import icm as model
from tfworker.data.plan import paid_places
from tfworker.data.players import Player
from tfworker.data.simulator import CALL, FOLD, POST_BB, POST_SB, PREFLOP, RAISE, Action, HandResult
from tfworker.routes import icm

from .demo_db import demo_database

DB = demo_database()


class HarvilleTest(unittest.TestCase):
    # (stacks, payouts, expected prize of each player), worked by hand.
    CASES = [
        # Two players, equal stacks: a coin flip for first.
        ([100, 100], [70, 30], [50.0, 50.0]),
        # Two players, 3:1: first with 75 %, second otherwise.
        ([75, 25], [60, 40], [55.0, 45.0]),
        # Three equal stacks share the pool equally.
        ([40, 40, 40], [50, 30, 20], [100 / 3] * 3),
        # A chip leader, two places paid: A wins with 1/2 and is second with
        # 0.3 * 50/70 + 0.2 * 50/80 = 0.33929; likewise for B and C.
        (
            [50, 30, 20],
            [70, 30],
            [
                35 + 30 * (0.3 * 50 / 70 + 0.2 * 50 / 80),
                21 + 30 * 0.375,
                14 + 30 * (0.2 + 0.3 * 20 / 70),
            ],
        ),
        # A busted player takes nothing; the two left play for the first two places.
        ([60, 0, 40], [50, 30, 20], [0.6 * 50 + 0.4 * 30, 0.0, 0.4 * 50 + 0.6 * 30]),
        # More places than players: the extra places are not paid.
        ([10, 30], [50, 30, 20], [0.25 * 50 + 0.75 * 30, 0.75 * 50 + 0.25 * 30]),
    ]

    def test_exact_model_against_worked_cases(self):
        for stacks, payouts, expected in self.CASES:
            with self.subTest(stacks=stacks, payouts=payouts):
                got = model.harville_equities(stacks, payouts)
                for g, e in zip(got, expected):
                    self.assertAlmostEqual(g, e, places=9)

    def test_the_race_form_agrees_with_the_exact_model(self):
        # Same players: one as "the player", the rest either each with his stack or as a
        # block of equal stacks standing for other tables.
        cases = [
            ([50, 30, 20], [70, 30], 0, 0.0),
            ([1, 25, 10, 30], [50, 30, 20], 0, 0.0),
            ([40, 25], [50, 30, 20, 10, 5], 6, 35.0),
            ([12, 80, 55], [40, 25, 15, 10, 6, 4], 7, 30.0),
        ]
        for table, payouts, others, other_stack in cases:
            with self.subTest(table=table, others=others):
                everyone = table + [other_stack] * others
                exact = model.harville_equities(everyone, payouts)[0]
                race = model.harville_equity(table[0], table[1:], payouts, others, other_stack)
                self.assertAlmostEqual(race, exact, delta=1e-3 * max(payouts))

    def test_a_whole_field_is_quick_and_sensible(self):
        # 300 players left, 45 paid: an average stack is worth about the average prize.
        payouts = [100 / (place**0.9) for place in range(1, 46)]
        average = model.harville_equity(1000, [], payouts, 299, 1000)
        self.assertAlmostEqual(average, sum(payouts) / 300, delta=1e-3 * sum(payouts) / 300)
        short = model.harville_equity(200, [], payouts, 299, 1000)
        big = model.harville_equity(5000, [], payouts, 299, 1000)
        self.assertLess(short, average)
        self.assertGreater(big, average)
        # A chip is worth less the more chips one has.
        self.assertLess(big / 5000, average / 1000)


class RangeTest(unittest.TestCase):
    def test_range_text(self):
        cases = [
            (["AA", "KK", "QQ"], "QQ+"),
            (["JJ", "TT"], "JJ-TT"),
            (["AA"], "AA"),
            (["AKs", "AQs", "KQs", "AKo"], "AQs+, KQs, AKo"),
            (["A5s", "A4s", "A3s", "K9o"], "A5s-A3s, K9o"),
            ([], ""),
        ]
        for classes, text in cases:
            with self.subTest(classes=classes):
                self.assertEqual(model.range_text(classes), text)

    def test_shares_and_equities(self):
        self.assertAlmostEqual(model.range_pct(169), 100.0)
        self.assertEqual(model.strength_order()[0], "AA")
        self.assertAlmostEqual(model.range_pct(1), 100 * 6 / 1326)
        ten = model.top_count(10)
        self.assertGreaterEqual(model.range_pct(ten), 10)
        self.assertLess(model.range_pct(ten - 1), 10)
        # AA against everything, and a weak hand against a strong range.
        self.assertAlmostEqual(model.equity_vs_top("AA", 169), 0.85, delta=0.01)
        self.assertLess(model.equity_vs_top("72o", ten), 0.25)


def _seat(player_id, kind="tag"):
    return Player(player_id, f"P{player_id}", "GGPOKER", kind)


class SpotTest(unittest.TestCase):
    """Three left at the final table, places paid 50/30/20: the button shoves 30 bb into the
    hero's big blind of 10 bb; the small blind folds."""

    def hand(self, hero_acts):
        r = HandResult(
            players=[_seat(10), _seat(11), _seat(1, "hero")],
            seat_numbers=[1, 2, 3],
            positions=["BTN", "SB", "BB"],
            stacks=[3000, 1000, 1000],
            holes=[(48, 44), (0, 5), (51, 47)],  # the hero: As Ks (51 = As, 47 = Ks)
            button=0,
            sb=50,
            bb=100,
            ante=0,
            actions=[
                Action(PREFLOP, POST_SB, 1, 50, 50),
                Action(PREFLOP, POST_BB, 2, 100, 100),
                Action(PREFLOP, RAISE, 0, 3000, 3000, 3000, True),
                Action(PREFLOP, FOLD, 1),
                hero_acts,
            ],
            board=[],
            committed=[3000, 50, 100],
            won=[0, 0, 0],
            shown=[False, False, False],
            showdown=False,
        )
        return r

    def test_a_call_against_a_shove(self):
        r = self.hand(Action(PREFLOP, CALL, 2, 900, 900, 0, True))
        d = icm.read_decision(r, 2)
        assert d is not None
        self.assertEqual((d.action, d.villain, d.before), ("call", 0, [3000, 50, 100]))
        table = icm.Table(pays=(50.0, 30.0, 20.0), left=3, others=0, other_stack=0.0)
        spot = icm.judge(r, 2, d, table, {0: None, 1: None})
        # Chips: 900 more to win a pot of 1000 + 1000 + the small blind's 50.
        self.assertAlmostEqual(spot["req_equity_chip"], round(100 * 900 / 2050, 1))
        # Money: folding keeps 900 chips; winning makes 2,050; losing busts third (20).
        fold = model.harville_equities([3150, 950, 900], [50, 30, 20])[2]
        win = model.harville_equities([2000, 950, 2050], [50, 30, 20])[2]
        need = 100 * (fold - 20) / (win - 20)
        self.assertAlmostEqual(spot["req_equity_icm"], round(need, 1))
        self.assertGreater(spot["risk_premium"], 0)
        self.assertAlmostEqual(spot["risk_premium"], round(need - 100 * 900 / 2050, 1), delta=0.11)
        self.assertEqual((spot["villain_range_kind"], spot["range_source"]), ("shove", "standard"))
        # AKs is well ahead of a 30 bb shoving range: calling is right.
        self.assertGreater(spot["equity"], spot["req_equity_icm"])
        self.assertEqual(
            (spot["verdict"], spot["best_action"], spot["ev_loss_usd"]), ("good", "call", 0.0)
        )
        self.assertGreater(spot["ev_action_usd"], spot["ev_fold_usd"])

    def test_folding_the_same_hand_is_too_tight(self):
        r = self.hand(Action(PREFLOP, FOLD, 2))
        d = icm.read_decision(r, 2)
        assert d is not None
        self.assertEqual(d.action, "fold_vs_shove")
        table = icm.Table(pays=(50.0, 30.0, 20.0), left=3, others=0, other_stack=0.0)
        spot = icm.judge(r, 2, d, table, {0: None, 1: None})
        self.assertEqual((spot["verdict"], spot["best_action"]), ("too_tight", "call"))
        self.assertAlmostEqual(
            spot["ev_loss_usd"], round(spot["ev_action_usd"] - spot["ev_fold_usd"], 2), delta=0.011
        )
        # Next time: a calling range, wider than the single best class.
        self.assertGreater(spot["threshold_pct"], model.range_pct(1))

    def test_a_known_opponent_widens_or_narrows_the_range(self):
        standard, by_standard = icm._range_share("shove", 10, None)
        loose, by_player = icm._range_share("shove", 10, {"vpip": 50.0})
        tight, _ = icm._range_share("shove", 10, {"vpip": 10.0})
        self.assertEqual((by_standard, by_player), (False, True))
        self.assertLess(tight, standard)
        self.assertGreater(loose, standard)


class EquityNeedTest(unittest.TestCase):
    """The equity the hero needs when called: where going all in is worth what folding is."""

    def test_the_break_even_of_the_called_branch(self):
        # (fold, steal, fold equity, win, lose) -> need in per cent
        cases = [
            ("a call: plain pot odds", (10.0, 10.0, 0.0, 30.0, 0.0), 100 * 10 / 30),
            (
                "a shove some fold to",
                (10.0, 12.0, 0.5, 30.0, 0.0),
                100 * ((10 - 0.5 * 12) / 0.5) / 30,
            ),
            (
                "losing keeps a prize",
                (10.0, 12.0, 0.5, 30.0, 4.0),
                100 * ((10 - 0.5 * 12) / 0.5 - 4) / 26,
            ),
            ("the folds alone pay for the shove", (10.0, 12.0, 0.9, 30.0, 0.0), 0.0),
            ("everybody folds", (10.0, 12.0, 1.0, 30.0, 0.0), 0.0),
            ("winning is worth less than folding", (40.0, 40.0, 0.0, 30.0, 0.0), 100.0),
            ("nothing to win", (10.0, 10.0, 0.0, 5.0, 5.0), None),
        ]
        for name, args, expected in cases:
            with self.subTest(name):
                need = icm._need(*args)
                if expected is None:
                    self.assertIsNone(need)
                else:
                    assert need is not None
                    self.assertAlmostEqual(need, expected, places=6)

    def open_shove(self, hero_acts, caller_vpip):
        """Three left of a final table paying 50/30/20: the button folds, the hero (small
        blind, 10 bb) is first in against the big blind (15 bb)."""
        r = HandResult(
            players=[_seat(10), _seat(1, "hero"), _seat(11)],
            seat_numbers=[1, 2, 3],
            positions=["BTN", "SB", "BB"],
            stacks=[3000, 1000, 1500],
            holes=[(0, 5), (51, 6), (48, 44)],  # the hero: As 3c
            button=0,
            sb=50,
            bb=100,
            ante=0,
            actions=[
                Action(PREFLOP, POST_SB, 1, 50, 50),
                Action(PREFLOP, POST_BB, 2, 100, 100),
                Action(PREFLOP, FOLD, 0),
                hero_acts,
                Action(PREFLOP, FOLD, 2),
            ],
            board=[],
            committed=[0, 50, 100],
            won=[0, 0, 0],
            shown=[False, False, False],
            showdown=False,
        )
        d = icm.read_decision(r, 1)
        assert d is not None
        table = icm.Table(pays=(50.0, 30.0, 20.0), left=3, others=0, other_stack=0.0)
        known = {0: None, 2: None if caller_vpip is None else {"vpip": caller_vpip}}
        return d, icm.judge(r, 1, d, table, known)

    def test_first_in_the_need_follows_the_callers_range(self):
        # A caller who plays fewer hands folds more often: the hero needs less when called.
        needs = []
        for vpip in (50.0, None, 10.0):
            with self.subTest(vpip=vpip):
                d, spot = self.open_shove(Action(PREFLOP, FOLD, 1), vpip)
                self.assertEqual((d.action, d.villain, d.behind), ("fold_first_in", 2, [2]))
                self.assertEqual(spot["villain_range_kind"], "call")
                # The only player behind folds whenever his hand is outside his calling range
                # (the range shown is made of whole hand classes, so it may be a little wider).
                self.assertAlmostEqual(
                    spot["fold_equity"], 100 - spot["villain_range_pct"], delta=1.5
                )
                self.assertLessEqual(spot["req_equity_chip"], spot["req_equity_icm"] + 0.05)
                # The verdict, the best action and the money agree with the need.
                shove_pays = spot["ev_action_usd"] > spot["ev_fold_usd"]
                self.assertEqual(spot["best_action"], "shove" if shove_pays else "fold")
                self.assertEqual(spot["equity"] >= spot["req_equity_icm"], shove_pays)
                needs.append(spot["req_equity_icm"])
        self.assertEqual(needs, sorted(needs, reverse=True))
        self.assertGreater(needs[0], 0)

    def test_a_shove_and_a_fold_of_the_same_spot_share_their_numbers(self):
        _, folded = self.open_shove(Action(PREFLOP, FOLD, 1), None)
        d, shoved = self.open_shove(Action(PREFLOP, RAISE, 1, 950, 1000, 1000, True), None)
        self.assertEqual((d.action, d.called), ("shove", False))
        for key in (
            "equity",
            "req_equity_chip",
            "req_equity_icm",
            "fold_equity",
            "ev_action_usd",
            "ev_fold_usd",
        ):
            self.assertEqual(folded[key], shoved[key], key)


def get(route, **params):
    answer = routes.get(DB, route, params)
    assert answer["status"] == 200, answer
    return answer["data"]


class IcmRouteTest(unittest.TestCase):
    def test_spots_are_consistent(self):
        d = get("icm")
        spots = d["spots"]
        summary = d["summary"]
        self.assertGreater(len(spots), 20)
        self.assertEqual(summary["spots"], len(spots))  # fewer than the list's cap
        self.assertEqual(d["coverage"]["spots_total"], summary["spots"])
        mistakes = [s for s in spots if s["verdict"] in icm.MISTAKE_CLASS]
        self.assertTrue(mistakes)
        self.assertAlmostEqual(
            summary["ev_loss_usd"], sum(s["ev_loss_usd"] for s in mistakes), delta=0.01 * len(spots)
        )
        self.assertEqual(sum(summary["by_stage"][s]["spots"] for s in icm.STAGES), summary["spots"])
        # Mistakes first, costliest first.
        ranks = [
            0 if s["verdict"] in icm.MISTAKE_CLASS else 1 if s["verdict"] == "marginal" else 2
            for s in spots
        ]
        self.assertEqual(ranks, sorted(ranks))
        losses = [s["ev_loss_usd"] for s in mistakes]
        self.assertEqual(losses, sorted(losses, reverse=True))
        for s in spots:
            with self.subTest(hand=s["hand_id"]):
                self.assertIn(s["stage"], icm.STAGES)
                self.assertGreaterEqual(s["ev_loss_usd"], 0)
                self.assertLessEqual(s["eff_stack_bb"], icm.MAX_SPOT_BB)
                self.assertAlmostEqual(
                    s["risk_premium"], s["req_equity_icm"] - s["req_equity_chip"], delta=0.11
                )
                acted = s["action"] in ("shove", "call", "reshove")
                if s["verdict"] in ("mistake", "icm_mistake"):
                    self.assertTrue(acted)
                    self.assertEqual(s["best_action"], "fold")
                if s["verdict"] == "too_tight":
                    self.assertFalse(acted)
                    self.assertNotEqual(s["best_action"], "fold")
                self.assertEqual(s["players_left_exact"], s["stage"] == "ft")
                # Having the equity the spot needs is exactly when going all in pays.
                if (
                    abs(s["equity"] - s["req_equity_icm"]) > 0.2
                    and abs(s["ev_action_usd"] - s["ev_fold_usd"]) > 0.02
                ):
                    self.assertEqual(
                        s["equity"] > s["req_equity_icm"], s["ev_action_usd"] > s["ev_fold_usd"]
                    )
                if s["stage"] != "ft":
                    self.assertGreater(s["players_left"], 2)

    def test_final_table_spots_count_the_table(self):
        spots = [s for s in get("icm")["spots"] if s["stage"] == "ft"]
        self.assertGreater(len(spots), 10)
        verdicts = {s["verdict"] for s in spots}
        self.assertTrue(verdicts & set(icm.MISTAKE_CLASS) and "good" in verdicts, verdicts)
        for s in spots:
            with self.subTest(hand=s["hand_id"]):
                h = DB.view.by_id[s["hand_id"]]
                plan = DB.plan_of(h.entry)
                self.assertTrue(s["players_left_exact"])
                self.assertEqual(s["players_left"], h.players)
                self.assertLessEqual(h.players, plan.tpl.max_seats)
                self.assertEqual(s["paid"], paid_places(plan.field))

    def test_the_hand_record_carries_the_same_spot(self):
        spots = get("icm")["spots"]
        for spot in (spots[0], spots[-1]):
            self.assertEqual(get("hand/" + spot["hand_id"])["icm"], spot)
        # Before the spots of the whole set are worked out, a hand works out its own alike.
        kept = list(icm._INDEX)
        icm._INDEX.clear()
        try:
            self.assertEqual(get("hand/" + spots[0]["hand_id"])["icm"], spots[0])
        finally:
            icm._INDEX[:] = kept
        ids = {s["hand_id"] for s in spots}
        other = next(h.hand_id for h in DB.view.hands if h.hand_id not in ids)
        self.assertIsNone(get("hand/" + other)["icm"])

    def test_filters_pick_spots_of_the_same_hands(self):
        everything = {s["hand_id"] for s in get("icm")["spots"]}
        for scope in (
            {"hero": "1"},
            {"hero": "2"},
            {"date_from": "2026-02-01"},
            {"currency": "EUR"},
        ):
            with self.subTest(scope=scope):
                picked = get("icm", **scope)["spots"]
                hands = set(routes.get(DB, "hand_ids", scope)["data"])
                self.assertEqual({s["hand_id"] for s in picked}, everything & hands)

    def test_low_coverage_when_payouts_are_missing(self):
        full = get("icm")
        view = DB.view
        kept = sorted(view.entries)[::3]  # a third of the entries keep their payouts

        def payouts_kept(keep):
            DB.view = dataclasses.replace(
                view,
                entries={
                    i: dataclasses.replace(e, has_money=keep(i)) for i, e in view.entries.items()
                },
            )
            return get("icm")

        try:
            d = payouts_kept(lambda i: i in kept)
            cov = d["coverage"]
            self.assertLess(cov["tournaments_with_payouts"] / cov["tournaments_total"], 0.6)
            entry_of = {h.hand_id: h.entry for h in view.hands}
            self.assertTrue(all(entry_of[s["hand_id"]] in kept for s in d["spots"]))
            self.assertLess(d["summary"]["spots"], full["summary"]["spots"])
            # No payouts at all: no spot, nothing in the money counted.
            d = payouts_kept(lambda i: False)
            self.assertEqual(
                (
                    d["coverage"]["tournaments_with_payouts"],
                    d["coverage"]["entries_itm"],
                    d["summary"]["spots"],
                ),
                (0, 0, 0),
            )
            self.assertEqual(d["spots"], [])
        finally:
            DB.view = view

    def test_a_bad_filter_is_refused(self):
        self.assertEqual(routes.get(DB, "icm", {"date_from": "yesterday"})["status"], 400)


if __name__ == "__main__":
    unittest.main()
