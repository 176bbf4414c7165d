"""The demo analysis set: evaluator, equity, the played hands' bookkeeping, determinism, the
stored file."""

import gzip
import json
import random
import tempfile
import unittest
from pathlib import Path

from tfworker.data import codec, equity
from tfworker.data.cards import class_combos, hand_class, parse_cards, parse_hole
from tfworker.data.equity import (
    PREFLOP_TABLE_SCALE,
    Pot,
    expected_shares,
    preflop_table,
)
from tfworker.data.evaluator import (
    CATEGORY_NAMES,
    RANK_KEY,
    SUIT_KEY,
    category,
    evaluate,
    seven_card_tables,
)
from tfworker.data.generator import summarize
from tfworker.data.plan import (
    BATCH_DAYS,
    BATCH_HANDS,
    DATA_VERSION,
    HERO_ACCOUNTS,
    SEED,
    account_plan,
    batch_first_index,
    batch_plan,
    coverage,
    demo_plan,
    final_table_plan,
    paid_places,
    payouts,
)
from tfworker.data.simulator import COLLECT, RETURN, SHOWS, side_pots

from .demo_db import ANCHOR, demo_database, demo_set, fresh_database

DB = demo_database()


# (seven cards, expected category)
CATEGORIES = [
    ("As Ks Qs Js Ts 2c 3d", "straight_flush"),
    ("Ah 2h 3h 4h 5h Kd Kc", "straight_flush"),
    ("9c 9d 9h 9s 2c 3d 4h", "quads"),
    ("Kc Kd Kh 2s 2c 3d 3h", "full_house"),
    ("Kc Kd Kh Qs Qc Qd 3h", "full_house"),
    ("Ac Kc 3c 7c 9c 2d 2h", "flush"),
    ("2c 3d 4h 5s Ac Kd Qd", "straight"),
    ("Tc Jd Qh Ks Ac 2d 2h", "straight"),
    ("7c 7d 7h Ks 2c 4d 9h", "trips"),
    ("7c 7d 9h 9s 2c 2d Ah", "two_pair"),
    ("7c 7d 9h Js 2c 4d Ah", "pair"),
    ("7c 3d 9h Js 2c 4d Ah", "high_card"),
]

# (better, worse): each pair must order strictly; ties compare equal.
ORDERINGS = [
    ("Ah Kh Qh Jh Th", "9c 9d 9h 9s Ac"),  # royal flush over quads
    ("2c 3c 4c 5c 6c", "Ac 2c 3c 4c 5c"),  # six-high straight flush over the steel wheel
    ("Ac Ad Ah Kc Kd", "Kc Kd Kh Ac Ad"),  # aces full over kings full
    ("Ac 2d 3h 4s 5c", "Kc Qd Jh 9s 8c"),  # the wheel is a straight
    ("6c 2d 3h 4s 5c", "Ac 2d 3h 4s 5c"),  # six-high straight over the wheel
    ("Ac Ad Kh Ks 3c", "Ac Ad Qh Qs Jc"),  # two pair by the second pair
    ("Ac Ad Kh Ks 4c", "Ac Ad Kh Ks 3c"),  # two pair by the kicker
    ("Ac Ad Kh Qs Jc", "Ac Ad Kh Qs Tc"),  # pair by the last kicker
    ("Ac Kc Qd Jd 9h", "Ac Kc Qd Jd 8h"),  # high card by the fifth card
    ("Ac Kc Qc Jc 9c", "Kd Qd Jd Td 8d"),  # flush by the top card
]


class EvaluatorTest(unittest.TestCase):
    def test_categories(self):
        for cards, expected in CATEGORIES:
            with self.subTest(cards=cards):
                self.assertEqual(CATEGORY_NAMES[category(evaluate(parse_cards(cards)))], expected)

    def test_orderings(self):
        for better, worse in ORDERINGS:
            with self.subTest(better=better, worse=worse):
                self.assertGreater(evaluate(parse_cards(better)), evaluate(parse_cards(worse)))

    def test_best_five_of_seven_ties(self):
        # The board plays for both: the hole cards are too small to count.
        board = "Ac Kd Qh Js 9c"
        self.assertEqual(
            evaluate(parse_cards(board + " 2d 3h")), evaluate(parse_cards(board + " 2s 4c"))
        )
        self.assertEqual(hand_class(*parse_cards("Kd As")), "AKo")
        self.assertEqual(hand_class(*parse_cards("7h 7c")), "77")


class SevenCardTablesTest(unittest.TestCase):
    def test_the_tables_score_seven_cards_as_the_evaluator_does(self):
        rank_values, flush_values, flush_suit = seven_card_tables()
        rng = random.Random(5)
        hands = [rng.sample(range(52), 7) for _ in range(20000)]
        # And hands with five or more of a suit, which random deals seldom give.
        hands += [
            rng.sample(range(0, 52, 4), 5) + rng.sample(range(1, 52, 4), 2) for _ in range(2000)
        ]
        for cards in hands:
            suit = flush_suit[sum(SUIT_KEY[c] for c in cards)]
            if suit < 0:
                value = rank_values[sum(RANK_KEY[c] for c in cards)]
            else:
                value = flush_values[sum(1 << (c >> 2) for c in cards if c & 3 == suit)]
            self.assertEqual(value, evaluate(cards), cards)


class EquityTest(unittest.TestCase):
    def test_preflop_table_knows_the_classic_matchups(self):
        index, rows = preflop_table()
        for a, b, low, high in [
            ("AA", "KK", 0.80, 0.84),
            ("AKo", "QQ", 0.41, 0.47),
            ("72o", "AA", 0.10, 0.14),
            ("JTs", "22", 0.50, 0.56),
        ]:
            with self.subTest(a=a, b=b):
                e = rows[index[a]][index[b]] / PREFLOP_TABLE_SCALE
                self.assertTrue(low <= e <= high, e)

    def test_the_class_table_is_every_pair_of_hands_over_every_board(self):
        # An entry: the first class's share, averaged over the pairs of hands of the two
        # classes that share no card, each pair's over every board.
        index, rows = preflop_table()
        pots: list[Pot] = [(1, (0, 1))]
        for first, second in [("AA", "77"), ("AKs", "QJs"), ("AKo", "AA")]:
            with self.subTest(first=first, second=second):
                pairs = [
                    (a, b)
                    for a in class_combos(first)
                    for b in class_combos(second)
                    if not set(a) & set(b)
                ]
                exact = sum(expected_shares([a, b], [], pots)[0] for a, b in pairs) / len(pairs)
                entry = rows[index[first]][index[second]]
                self.assertAlmostEqual(entry / PREFLOP_TABLE_SCALE, exact, delta=0.6e-6)
                self.assertEqual(rows[index[second]][index[first]], PREFLOP_TABLE_SCALE - entry)

    def test_exact_on_the_turn_and_river(self):
        pots: list[Pot] = [(1000, (0, 1))]
        # Aces against a flush draw on the turn: nine hearts of 44 cards win for the draw.
        holes = [parse_hole("Ac Ad"), parse_hole("Kh Qh")]
        shares = expected_shares(holes, parse_cards("2h 7h 9c 3s"), pots)
        self.assertAlmostEqual(shares[1], 1000 * 9 / 44)
        self.assertAlmostEqual(sum(shares), 1000)
        # On the river the result is certain; a split shares the pot.
        river = expected_shares(holes, parse_cards("2h 7h 9c 3s 4h"), pots)
        self.assertEqual(river, [0.0, 1000.0])
        split = expected_shares(
            [parse_hole("2c 3d"), parse_hole("2d 3c")],
            parse_cards("Ac Kd Qh Js Tc"),
            pots,
        )
        self.assertEqual(split, [500.0, 500.0])

    def test_before_the_flop_the_board_groups_count_as_dealing_every_board(self):
        # Each outcome's count, and the order outcomes first come in dealing order (the order
        # the shares are added up in), as dealing all the boards one by one gives them. The
        # suited hands share a suit (boards of three of it give a flush) and the pots make
        # outcomes of several masks.
        for holes, eligible in [
            (("As Ks", "Qs Qd"), ((0, 1),)),
            (("Ah 5h", "Kh Qd", "9c 9h"), ((0, 1, 2), (1, 2))),
        ]:
            with self.subTest(holes=holes):
                dealt = tuple(parse_hole(h) for h in holes)
                grouped, total = equity._outcomes(dealt, (), eligible)
                one_by_one, dealt_total = equity.dealt_outcomes(dealt, (), eligible)
                self.assertEqual(total, dealt_total)
                self.assertEqual(list(grouped.items()), list(one_by_one.items()))

    def test_side_pots_go_only_to_players_who_reached_them(self):
        # Three players all in for 100, 300 and 1000; the short stack holds the best hand.
        holes = [
            parse_hole("Ac Ad"),
            parse_hole("Kc Kd"),
            parse_hole("7h 2s"),
        ]
        pots = side_pots([100, 300, 1000], [0, 1, 2])
        self.assertEqual(pots, [(300, (0, 1, 2)), (400, (1, 2)), (700, (2,))])
        shares = expected_shares(holes, parse_cards("Ah Kh 9c 4d 3s"), pots)
        self.assertEqual(shares, [300.0, 400.0, 700.0])


class PlayedHandsTest(unittest.TestCase):
    def sample(self, count=1500):
        hands = DB.view.hands
        step = max(1, len(hands) // count)
        return [(h, DB.played_hand(h)) for h in hands[::step]]

    def test_chips_add_up_in_every_hand(self):
        for summary, played in self.sample():
            r = played.result
            with self.subTest(hand=summary.hand_id):
                collected = sum(a.amount for a in r.actions if a.kind == COLLECT)
                self.assertEqual(collected, r.total_pot)
                self.assertEqual(sum(r.won), r.total_pot)
                ends = r.final_stacks()
                self.assertTrue(all(v >= 0 for v in ends))
                self.assertEqual(sum(ends), sum(r.stacks))
                # Uncalled chips go back: nobody has more in the pot than the next biggest.
                top = sorted(r.committed)
                self.assertEqual(top[-1], top[-2])
                for a in r.actions:
                    if a.kind == RETURN:
                        self.assertLess(a.contribution, 0)

    def test_showdowns_are_won_by_the_best_hand(self):
        checked = 0
        for summary, played in self.sample():
            r = played.result
            if not r.showdown:
                continue
            live = [
                i
                for i in range(len(r.players))
                if any(a.seat == i and a.kind == SHOWS for a in r.actions) or r.won[i] > 0
            ]
            pots = side_pots(
                r.committed, [i for i in range(len(r.players)) if r.committed[i] and i in live]
            )
            if len(pots) != 1:
                continue
            scores = {i: evaluate(list(r.holes[i]) + r.board) for i in live}
            best = max(scores.values())
            winners = {i for i in live if r.won[i] > 0}
            self.assertEqual(winners, {i for i, s in scores.items() if s == best}, summary.hand_id)
            checked += 1
        self.assertGreater(checked, 30)

    def test_hero_summary_matches_the_hand(self):
        for summary, played in self.sample(300):
            r = played.result
            hero = next(i for i, p in enumerate(r.players) if p.is_hero)
            with self.subTest(hand=summary.hand_id):
                self.assertEqual(summary.account, r.players[hero].player_id)
                # Unrounded: totals round once.
                self.assertEqual(summary.net_bb, (r.won[hero] - r.committed[hero]) / r.bb)
                self.assertEqual(summary.players, len(r.players))
                if summary.equity is None:
                    self.assertEqual(summary.ev_bb, summary.net_bb)
                else:
                    self.assertTrue(0 <= summary.equity <= 1)


class PlanAndDeterminismTest(unittest.TestCase):
    def test_same_seed_same_entries_as_the_packaged_set(self):
        data = demo_set()
        for plan in demo_plan()[:3]:
            with self.subTest(entry=plan.index):
                first = codec.play_planned(plan)
                again = codec.play_planned(plan)
                encoded = [codec.encode_hand(h) for h in first.hands]
                self.assertEqual(encoded, [codec.encode_hand(h) for h in again.hands])
                stored = codec.entry_hands(data["main"]["entries"][str(plan.index)])
                # Through JSON, as stored.
                self.assertEqual(json.loads(json.dumps(encoded)), stored)
                # The hero's summaries too (the lists count from them).
                rows = [
                    r
                    for r in data["main"]["hands"]
                    if r[1 + codec.SUMMARY_FIELDS.index("entry")] == plan.index
                ]
                id_field = 1 + codec.SUMMARY_FIELDS.index("hand_id")
                for k, row in enumerate(rows):
                    summary = codec.encode_summary(summarize(first, k, row[id_field], 0))
                    self.assertEqual(json.loads(json.dumps(summary)), row[1:])

    def test_plan_counts_are_the_played_counts(self):
        plans = demo_plan()
        for index, account in enumerate(HERO_ACCOUNTS):
            with self.subTest(account=account.nickname):
                planned = coverage(plans, index)
                assert planned is not None
                hands, named = DB.account_counts(account.player_id)
                self.assertEqual((planned.hands, planned.hands_named), (hands, named))
                self.assertLess(named, hands)
                own = DB.view.by_account[account.player_id]
                self.assertEqual(
                    own[0].day,
                    (ANCHOR.fromordinal(ANCHOR.toordinal() - planned.first_day)).isoformat(),
                )
                self.assertEqual(
                    own[-1].day,
                    (ANCHOR.fromordinal(ANCHOR.toordinal() - planned.last_day)).isoformat(),
                )

    def test_entries_end_as_planned(self):
        for index, info in list(DB.view.entries.items())[:60]:
            plan = DB.plan_of(index)
            stored = codec.entry_hands(DB.view.stored[index])
            last = codec.decode_hand(stored[-1], info.day, DB.players)
            hero = next(i for i, p in enumerate(last.result.players) if p.is_hero)
            others = [v for i, v in enumerate(last.result.final_stacks()) if i != hero]
            with self.subTest(entry=index):
                self.assertEqual(len(stored), plan.hands)
                if plan.rank == 1:
                    self.assertTrue(all(v == 0 for v in others))
                else:
                    self.assertEqual(last.result.final_stacks()[hero], 0)

    def test_entries_carry_stacks_from_hand_to_hand(self):
        for index, info in list(DB.view.entries.items())[:50]:
            hands = [
                codec.decode_hand(row, info.day, DB.players).result
                for row in codec.entry_hands(DB.view.stored[index])
            ]
            with self.subTest(entry=index):
                for before, after in zip(hands, hands[1:]):
                    ends = {p.player_id: v for p, v in zip(before.players, before.final_stacks())}
                    for p, start in zip(after.players, after.stacks):
                        if p.player_id in ends:
                            self.assertEqual(start, ends[p.player_id])
                    self.assertGreaterEqual(after.bb, before.bb)
                    self.assertTrue(2 <= len(after.players) <= 9)

    def test_the_set_has_the_variety_the_screens_need(self):
        infos = list(DB.view.entries.values())
        self.assertGreater(sum(1 for e in infos if e.entry > 1), 0)  # re-entries
        self.assertGreater(sum(1 for e in infos if e.bounty > 0), 0)  # knock-outs
        self.assertGreater(sum(1 for e in infos if not e.has_money), 0)
        self.assertGreater(sum(1 for e in infos if e.prize > e.bounty), 0)  # cashes
        self.assertEqual({e.currency for e in infos}, {"USD", "EUR"})
        self.assertGreater(len({e.name for e in infos}), 5)
        hands = DB.view.hands
        self.assertEqual({h.players for h in hands} >= {2, 6, 8, 9}, True)
        self.assertGreater(sum(1 for h in hands if h.equity is not None), 200)

    def test_tournament_structure(self):
        for field in (2, 9, 180, 1500):
            with self.subTest(field=field):
                places = payouts(field, 10.0)
                self.assertEqual(len(places), paid_places(field))
                self.assertEqual(places, sorted(places, reverse=True))
                self.assertAlmostEqual(sum(places), field * 10.0 * 0.9, delta=0.01 * len(places))
        for plan in demo_plan()[:40]:
            with self.subTest(entry=plan.index):
                left = [plan.players_left(k) for k in range(plan.hands)]
                self.assertEqual(left, sorted(left, reverse=True))
                self.assertEqual(left[-1], plan.rank)
                self.assertLessEqual(left[0], plan.field)

    def test_entry_indexes_and_hand_ids_stay_apart(self):
        # Saved stores know entries by index and hands by id: the everyday entries come first,
        # the collection's batch next, the final-table runs after both.
        everyday = [p.index for p in account_plan()]
        batch = [p.index for p in batch_plan(BATCH_HANDS, BATCH_DAYS, batch_first_index())]
        finals = [p.index for p in final_table_plan()]
        self.assertEqual(
            everyday + batch + finals, list(range(len(everyday) + len(batch) + len(finals)))
        )
        self.assertEqual({p.index for p in demo_plan()}, set(everyday + finals))
        data = demo_set()
        id_field = 1 + codec.SUMMARY_FIELDS.index("hand_id")
        first_ids = {part: data[part]["hands"][0][id_field] for part in ("main", "finals", "batch")}
        self.assertEqual(
            first_ids, {"main": "HD100000001", "finals": "HD300000001", "batch": "HD500000001"}
        )

    def test_the_collection_batch_is_added_once(self):
        db = fresh_database()
        before = len(db.view.hands)
        added, named = db.add_batch()
        self.assertEqual(added, BATCH_HANDS)
        self.assertLessEqual(named, added)
        self.assertEqual(len(db.view.hands), before + added)
        self.assertEqual(db.add_batch(), (0, 0))
        days = [h.day for h in db.view.hands]
        self.assertEqual(days, sorted(days))


def opened(data: dict) -> dict:
    """A stored set with each entry's hands as their rows (however the set holds them)."""
    out = dict(data)
    for part in codec.PARTS:
        entries = data[part]["entries"]
        out[part] = {
            **data[part],
            "entries": {k: {**e, "hands": codec.entry_hands(e)} for k, e in entries.items()},
        }
    return out


class StoredFileTest(unittest.TestCase):
    def test_a_written_set_reads_back_whole(self):
        def entry(n: int) -> dict:
            rows = [[f"12:0{k}", n, [k, n]] for k in range(n)]
            return {
                "kos": n % 2,
                "hero_seat": n,
                "n": n,
                "first": "12:00",
                "hands": json.dumps(rows),
            }

        data = {
            "version": DATA_VERSION,
            "seed": SEED,
            "main": {
                "entries": {"3": entry(2), "0": entry(1)},
                "hands": [["12:00", "HD1"], ["12:01", "HD2"]],
                "opponents": {"7": [1, 2]},
            },
            "finals": {"entries": {"5": entry(4)}, "hands": [], "opponents": {}},
            "batch": {"entries": {"1": entry(3)}, "hands": [["09:30", "HD9"]], "opponents": {}},
        }

        def one_member(value: dict, path: Path) -> None:
            path.write_bytes(gzip.compress(json.dumps(value).encode("utf-8")))

        # (layout, writer): as write_set writes it, the hands apart; all in one JSON text.
        for name, write in [("hands apart", codec.write_set), ("one text", one_member)]:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                path = Path(tmp) / "set.json.gz"
                write(data, path)
                back = codec.read_set(path)
                assert back is not None
                self.assertEqual(opened(back), opened(data))
