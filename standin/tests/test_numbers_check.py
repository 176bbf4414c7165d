"""The demo set's ICM spots and all-in equities against the second workings of
tests/independent.py, on a sample (bench/check_numbers.py checks every one)."""

import random
import tempfile
import unittest

from tfworker.data import aof_set
from tfworker.data import icm as model
from tfworker.data.cards import parse_cards, parse_hole
from tfworker.data.database import Database
from tfworker.data.equity import Pot, expected_shares
from tfworker.routes import icm

from tests.independent import (
    AOF_EV_BB,
    EQUITY_POINTS,
    allin_shares,
    allins,
    aof_allins,
    aof_case_ev,
    compare_spots,
    exact_equity,
    harville_exact,
    harville_race,
    independent_spots,
    open_set,
    read_aof_reference,
)


class SecondWorkingsTest(unittest.TestCase):
    """The second workings themselves, on cases worked by hand."""

    def test_harville_recursion_and_race_agree_with_hand_worked_cases(self):
        # A 50/30/20 table paid 70/30: A wins half the time, and is second 0.3*50/70 + 0.2*50/80.
        self.assertAlmostEqual(
            harville_exact([50, 30, 20], [70, 30])[0], 35 + 30 * (0.3 * 50 / 70 + 0.2 * 50 / 80)
        )
        # The race over a table and a block of equal stacks is the recursion over them all.
        everyone = [40, 25] + [35.0] * 6
        pays = [50, 30, 20, 10, 5]
        self.assertAlmostEqual(
            harville_race(40, [25], pays, 6, 35.0), harville_exact(everyone, pays)[0], places=7
        )

    def test_enumeration_on_a_known_board(self):
        # Aces against a flush draw on the turn: nine hearts of 44 river cards win for the draw.
        holes = [parse_hole("Ac Ad"), parse_hole("Kh Qh")]
        shares = allin_shares(holes, parse_cards("2h 7h 9c 3s"), [(1000, (0, 1))])
        self.assertAlmostEqual(shares[1], 1000 * 9 / 44)


class WholeFieldTest(unittest.TestCase):
    def test_the_values_of_a_whole_field_add_up_to_the_prizes(self):
        # A table of eight and 420 players elsewhere at 1,000 chips each, 60 places paid.
        pays = [100 / place**0.9 for place in range(1, 61)]
        table = [1000, 1200, 800, 3000, 500, 900, 1100, 700]
        others = 420
        total = sum(
            model.harville_equity(s, table[:k] + table[k + 1 :], pays, others, 1000)
            for k, s in enumerate(table)
        )
        total += others * model.harville_equity(1000, table, pays, others - 1, 1000)
        self.assertAlmostEqual(total, sum(pays), delta=1e-6 * sum(pays))

    def test_the_race_matches_the_second_workings_in_a_big_field(self):
        pays = [100 / place**0.9 for place in range(1, 61)]
        for stack, table, others, other_stack in [
            (1000, [1200, 800, 3000, 500, 900, 1100, 700], 420, 1000),
            (150, [1200, 800, 3000], 380, 2000),  # a short stack on the bubble
            (40000, [100, 200], 400, 1000),  # a chip leader
            (900, [1100, 20000], 3, 5000),  # all left are paid: no stretch is left out
        ]:
            with self.subTest(stack=stack, others=others):
                worker = model.harville_equity(stack, table, pays, others, other_stack)
                again = harville_race(stack, table, pays, others, other_stack)
                self.assertAlmostEqual(worker, again, delta=1e-8 * sum(pays))


class DemoSetTest(unittest.TestCase):
    tmp: tempfile.TemporaryDirectory
    db: Database

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.db = open_set(cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_icm_spots_of_every_stage_against_the_second_workings(self):
        spots = icm.spot_index(self.db, self.db.view).spots
        by_stage: dict[str, list[str]] = {}
        for hand_id, spot in spots.items():
            by_stage.setdefault(spot["stage"], []).append(hand_id)
        self.assertEqual(set(by_stage), {"bubble", "itm", "ft"})
        # The spots whose need sits nearest a verdict's edge, and a few spread over each stage.
        sample = []
        for ids in by_stage.values():
            near_edge = sorted(
                ids,
                key=lambda k: abs(
                    abs(spots[k]["equity"] - spots[k]["req_equity_icm"]) - icm.CLOSE_POINTS
                ),
            )
            sample += near_edge[:2] + ids[:: max(1, len(ids) // 2)]
        again = independent_spots(self.db, sorted(set(sample)))
        self.assertEqual(compare_spots(spots, again), [])

    def test_all_ins_after_the_flop_is_dealt_against_exact_enumeration(self):
        cases = [c for c in allins(self.db) if c[1] > 0]
        self.assertGreater(len(cases), 100)
        for case in random.Random(7).sample(cases, 40):
            hand_id, mine, exact = exact_equity(case)
            with self.subTest(hand=hand_id):
                self.assertAlmostEqual(mine, exact, delta=EQUITY_POINTS)


class PreflopExactTest(unittest.TestCase):
    def test_suits_count_before_the_flop(self):
        # Exact shares of two hands all in before the flop (1,712,304 boards each).
        pots: list[Pot] = [(1000, (0, 1))]
        for first, second, share in [
            ("As Ks", "8s Js", 0.6651),  # the flush draws share a suit
            ("Ac Ad", "7h 7s", 0.7982),
        ]:
            with self.subTest(hands=(first, second)):
                shares = expected_shares([parse_hole(first), parse_hole(second)], [], pots)
                self.assertAlmostEqual(shares[0] / 1000, share, delta=5e-5)
                self.assertAlmostEqual(sum(shares), 1000)


class AofEvTest(unittest.TestCase):
    """The All-in or Fold set's EVs against every board dealt out (tests/aof_allin_ev.json,
    written by bench/check_numbers.py --aof)."""

    cases: list[tuple]
    reference: dict[str, float]

    @classmethod
    def setUpClass(cls):
        cls.cases = aof_allins()
        cls.reference = read_aof_reference()

    def test_every_all_in_of_the_hero_has_the_ev_of_every_board(self):
        self.assertEqual(set(self.reference), {c[0] for c in self.cases})
        evs = {row[2]: row[11] for row in aof_set.set_rows()}
        for hand_id, exact in self.reference.items():
            with self.subTest(hand=hand_id):
                self.assertAlmostEqual(evs[hand_id], exact, delta=AOF_EV_BB)

    def test_the_reference_is_every_board_dealt_out(self):
        # One heads up, and 6s9c against TsKs and KdQc.
        by_id = {c[0]: c for c in self.cases}
        for hand_id in (self.cases[0][0], "AOF0002746"):
            with self.subTest(hand=hand_id):
                _, ev = aof_case_ev(by_id[hand_id])
                self.assertAlmostEqual(ev, self.reference[hand_id], places=5)


if __name__ == "__main__":
    unittest.main()
