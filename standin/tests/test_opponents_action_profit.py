"""Opponents, their notes and Action Profit over the demo set, and AP on a small hand."""

import gzip
import json
import math
import re
import tempfile
import unittest
from pathlib import Path

from typing import Any

from tfworker import routes, storage
from tfworker.data.cards import hand_class
from tfworker.data.decision_index import decision_index
from tfworker.data.decisions import PAYOUT_MISMATCH, read_hand
from tfworker.data.player_notes import (
    ImportedAiNotes,
    PlayerNoteStore,
    imported_ai_note,
    note_label,
)
from tfworker.data.players import Player
from tfworker.data.simulator import (
    BET,
    CALL,
    CHECK,
    COLLECT,
    FLOP,
    FOLD,
    POST_BB,
    POST_SB,
    PREFLOP,
    RAISE,
    RETURN,
    SHOWS,
    Action,
    HandResult,
)
from tfworker.routes import action_profit, ap_stats
from tfworker.routes.players import notes_status

from .demo_db import demo_database, ship_readings
from .support import WorkerTestCase

DB = demo_database()


def setUpModule():
    # The index every Action Profit test here counts from, made before any of them asks.
    ship_readings(DB)
    decision_index(DB)


NOTE_LABELS = {"fish", "maniac", "call-station", "shover", "nit", "reg-aggro", "reg", "fit-or-fold"}


def data(route, **params):
    answer = routes.get(DB, route, params)
    assert answer["status"] == 200, (route, params, answer)
    return answer["data"]


def small_hand(won=(550, 0, 0)) -> HandResult:
    """BTN opens to 2.5 BB, SB folds, the hero calls in the BB and checks the flop, BTN bets
    2 BB, the hero folds and the bet comes back."""
    players = [
        Player(11, "Opener", "X", "tag"),
        Player(12, "Small", "X", "nit"),
        Player(1, "Hero", "X", "hero"),
    ]
    actions = [
        Action(PREFLOP, POST_SB, 1, 50, 50),
        Action(PREFLOP, POST_BB, 2, 100, 100),
        Action(PREFLOP, RAISE, 0, 250, 150, 250),
        Action(PREFLOP, FOLD, 1),
        Action(PREFLOP, CALL, 2, 150, 150),
        Action(FLOP, CHECK, 2),
        Action(FLOP, BET, 0, 200, 200),
        Action(FLOP, FOLD, 2),
        Action(FLOP, RETURN, 0, -200, 200),
        Action(FLOP, COLLECT, 0, 0, 550),
    ]
    return HandResult(
        players=players,
        seat_numbers=[1, 2, 3],
        positions=["BTN", "SB", "BB"],
        stacks=[5000, 5000, 5000],
        holes=[(48, 44), (0, 5), (51, 46)],
        button=0,
        sb=50,
        bb=100,
        ante=0,
        actions=actions,
        board=[8, 13, 22],
        committed=[250, 50, 250],
        won=list(won),
        shown=[False] * 3,
        showdown=False,
    )


class ActionProfitArithmeticTest(unittest.TestCase):
    def test_each_decision_counts_what_was_collected_minus_what_went_in_from_it_on(self):
        reading = read_hand(7, small_hand(), frozenset())
        self.assertIsNone(reading.excluded)
        got = [
            (
                d.seq,
                d.seat,
                d.street,
                d.spot,
                d.act,
                d.tag,
                d.inv_before_bb,
                d.inv_from_bb,
                d.collected_bb,
                d.ap_bb,
                d.net_bb,
            )
            for d in reading.decisions
        ]
        self.assertEqual(
            got,
            [
                (3, 1, "PREFLOP", "unopened", "raise", "open", 0.0, 2.5, 5.5, 3.0, 3.0),
                (4, 2, "PREFLOP", "vs_open", "fold", None, 0.5, 0.0, 0.0, 0.0, -0.5),
                (5, 3, "PREFLOP", "vs_open", "call", "flat", 1.0, 1.5, 0.0, -1.5, -2.5),
                (6, 3, "FLOP", "donk_opp", "check", None, 2.5, 0.0, 0.0, 0.0, -2.5),
                # The bet came back: nothing of it counts as put in.
                (7, 1, "FLOP", "cbet_opp", "bet", "cbet", 2.5, 0.0, 5.5, 5.5, 3.0),
                (8, 3, "FLOP", "vs_cbet", "fold", None, 2.5, 0.0, 0.0, 0.0, -2.5),
            ],
        )
        bet = reading.decisions[4]
        self.assertEqual((bet.size_pct, bet.size), (36.4, "p30_45"))
        self.assertEqual(
            reading.decisions[5].size, "p30_45"
        )  # the fold is labelled by the bet it faced
        self.assertEqual(reading.decisions[0].size, "bb_2_3")
        self.assertEqual(
            [d.hero for d in reading.decisions], [False, False, True, True, False, True]
        )

    def test_a_hand_whose_payouts_do_not_add_up_is_excluded(self):
        reading = read_hand(7, small_hand(won=(500, 0, 0)), frozenset())
        self.assertEqual((reading.excluded, reading.decisions), (PAYOUT_MISMATCH, []))


SELECTIONS = [
    {"ap_street": "PREFLOP"},
    {"ap_street": "FLOP", "ap_subject": "pool"},
    {"ap_street": "TURN", "hero": "1", "ap_eff": "e20_35"},
    {"ap_street": "RIVER", "ap_subject": "pool", "date_from": "2026-02-01", "ap_players": "hu"},
    {"ap_street": "FLOP", "ap_strength": "top_pair", "ap_pot": "srp", "pos": "BTN"},
    {"ap_street": "PREFLOP", "ap_subject": "pool", "name": "bounty", "ap_allin": "1"},
]


class FakeDecision:
    """Just what the interval reads of a decision."""

    def __init__(self, hand, ap_bb):
        self.hand = hand
        self.ap_bb = ap_bb


def naive_interval(rows):
    """The clustered 95% range written out plainly."""
    n = len(rows)
    mean = sum(a for _, a in rows) / n
    sums: dict = {}
    counts: dict = {}
    for h, a in rows:
        sums[h] = sums.get(h, 0.0) + a
        counts[h] = counts.get(h, 0) + 1
    g = len(sums)
    spread = sum((sums[h] - mean * counts[h]) ** 2 for h in sums)
    se = math.sqrt(g / (g - 1) * spread) / n
    return mean, mean - 1.96 * se, mean + 1.96 * se, g


class IntervalTest(unittest.TestCase):
    def test_clustered_ranges_and_percentiles_match_the_plain_formulas(self):
        cases = {
            "every hand once": [(h, float(h % 7) - 2.5) for h in range(40)],
            "many decisions per hand": [
                (h // 5, (h % 3) - 0.75 if h % 4 else 0.0) for h in range(60)
            ],
            "one long run": [(1, 2.0)] * 10 + [(2, -1.0), (3, 0.0), (3, 4.5)],
            "a few short runs": [(h, h / 3 - 4) for h in range(30)]
            + [(30, 1.5), (30, -2.0), (30, 0.5), (31, 3.0)],
        }
        for name, rows in cases.items():
            with self.subTest(name):
                decisions: list[Any] = [FakeDecision(h, a) for h, a in rows]
                mean, lo, hi, aps, hands = ap_stats.interval(decisions)
                want = naive_interval(rows)
                for got, expected in zip((mean, lo, hi, hands), want):
                    self.assertAlmostEqual(got, expected, places=9)
                spread = ap_stats.Spread(aps)
                ordered = sorted(aps)
                for share in (0.1, 0.5, 0.9):
                    k = (len(ordered) - 1) * share
                    lo_k = math.floor(k)
                    plain = ordered[lo_k] + (
                        ordered[min(lo_k + 1, len(ordered) - 1)] - ordered[lo_k]
                    ) * (k - lo_k)
                    self.assertAlmostEqual(spread.percentile(share), plain, places=9)
                self.assertEqual(spread.positive, sum(1 for a in aps if a > 0))

    def test_one_hand_has_no_range(self):
        decisions: list[Any] = [FakeDecision(4, 1.0), FakeDecision(4, 3.0)]
        mean, lo, hi, _, hands = ap_stats.interval(decisions)
        self.assertEqual((mean, lo, hi, hands), (2.0, None, None, 1))


class ActionProfitAgreementTest(unittest.TestCase):
    def test_matrix_summary_and_occurrences_count_the_same_decisions(self):
        player = data("players", sort="hands", size=1)["items"][0]["id"]
        for params in SELECTIONS + [{"ap_street": "FLOP", "ap_subject": player}]:
            with self.subTest(params=params):
                matrix = data("action_profit/matrix", **params)
                cells = sum(a["n"] for s in matrix["spots"] for a in s["acts"].values())
                self.assertEqual(cells, sum(s["n"] for s in matrix["spots"]))
                summary = data("action_profit/summary", **params, ap_group="size")
                occurrences = data("action_profit/occurrences", **params, size=1)
                self.assertEqual(summary["total"]["n"], cells)
                self.assertEqual(occurrences["total"], cells)
                self.assertEqual(sum(g["n"] for g in summary["groups"]), cells)
                self.assertEqual(summary["total"]["hands"], occurrences["hands"])

    def test_pages_by_ap_are_the_slices_of_every_decision_sorted(self):
        cases = [  # a heap picks the first pages of a long list; other pages come from a full sort
            ({"ap_street": "PREFLOP", "ap_subject": "pool"}, 3, 50),
            ({"ap_street": "PREFLOP", "ap_subject": "pool"}, 1, 500),
            ({"ap_street": "FLOP", "hero": "1"}, 2, 40),
            ({"ap_street": "PREFLOP", "ap_subject": "pool"}, None, 500),  # the last page
        ]
        index = decision_index(DB)
        for params, page, size in cases:
            found, _ = action_profit.Query(DB, params, True).decisions(index)
            page = page or -(-len(found) // size)
            for direction in ("asc", "desc"):
                with self.subTest(params=params, page=page, direction=direction):
                    ordered = sorted(found, key=lambda d: d.ap_bb, reverse=direction == "desc")
                    expected = [
                        (index.hands[d.hand].hand_id, d.seq)
                        for d in ordered[(page - 1) * size : page * size]
                    ]
                    answer = data(
                        "action_profit/occurrences",
                        **params,
                        sort="ap",
                        dir=direction,
                        page=page,
                        size=size,
                    )
                    self.assertEqual([(i["hand_id"], i["seq"]) for i in answer["items"]], expected)
                    self.assertTrue(expected)

    def test_a_selected_cell_is_the_matrix_cell(self):
        matrix = data("action_profit/matrix", ap_street="FLOP", ap_subject="pool")
        spot = matrix["spots"][0]
        act, cell = next(iter(spot["acts"].items()))
        summary = data(
            "action_profit/summary",
            ap_street="FLOP",
            ap_subject="pool",
            ap_spot=spot["spot"],
            ap_act=act,
        )
        # The matrix adds up each hand's sums; the summary goes decision by decision.
        total = summary["total"]
        self.assertEqual(
            (total["n"], total["mean"], total["ci_lo"], total["ci_hi"]),
            (cell["n"], cell["mean"], cell["ci_lo"], cell["ci_hi"]),
        )

    def test_a_hands_panel_holds_its_occurrences(self):
        hands = data("hands", hero="2", sort="pot", size=3)["items"]
        for item in hands:
            with self.subTest(hand=item["id"]):
                panel = data(f"action_profit/hand/{item['id']}")
                mine = [
                    (d["street"], d["seq"], d["ap_bb"]) for d in panel["decisions"] if d["is_hero"]
                ]
                day = item["played_at"][:10]
                found = []
                for street in ("PREFLOP", "FLOP", "TURN", "RIVER"):
                    page = data(
                        "action_profit/occurrences",
                        ap_street=street,
                        hero="2",
                        date_from=day,
                        date_to=day,
                        sort="time",
                        dir="asc",
                        size=500,
                    )
                    found += [
                        (street, o["seq"], o["ap_bb"])
                        for o in page["items"]
                        if o["hand_id"] == item["id"]
                    ]
                self.assertEqual(sorted(mine), sorted(found))
                self.assertTrue(mine)

    def test_the_pools_cards_are_those_the_hand_shows(self):
        items = data("action_profit/occurrences", ap_street="RIVER", ap_subject="pool", size=40)[
            "items"
        ]
        self.assertTrue(any(i["cards"] for i in items) and not all(i["cards"] for i in items))
        for item in items:
            seats = data(f"hand/{item['hand_id']}")["seats"]
            seat = next(s for s in seats if s["position"] == item["position"])
            self.assertEqual(item["cards"], seat["cards"])

    def test_intervals_cover_the_mean_and_samples_are_marked(self):
        summary = data("action_profit/summary", ap_street="FLOP", ap_group="strength")
        for g in summary["groups"]:
            self.assertLessEqual(g["ci_lo"], g["mean"])
            self.assertLessEqual(g["mean"], g["ci_hi"])
            self.assertLessEqual(g["p10"], g["median"])
            self.assertLessEqual(g["median"], g["p90"])
            self.assertEqual(g["sample"] == "very_small", g["n"] < 30)
        coverage = summary["status"]["coverage"]
        self.assertEqual(
            coverage["valid"] + coverage["no_decisions"] + coverage["excluded"], len(DB.view.hands)
        )

    def test_unreadable_parameters_are_refused(self):
        for params in (
            {"ap_street": "SHOWDOWN"},
            {"ap_subject": "someone"},
            {"ap_group": "colour"},
        ):
            with self.subTest(params=params):
                self.assertEqual(routes.get(DB, "action_profit/summary", params)["status"], 400)
        self.assertEqual(routes.get(DB, "action_profit/hand/HD1", {})["status"], 404)


class OpponentsTest(unittest.TestCase):
    def test_an_opponents_hands_are_the_hands_list_filtered_to_him(self):
        items = data("players", sort="hands", size=500, min_hands=1)["items"]
        for item in items[:3] + items[-3:]:
            with self.subTest(player=item["id"]):
                listed = data("hands", vs_player=item["id"], size=1)["total"]
                self.assertEqual(item["hands"], listed)
                self.assertEqual(data(f"player/{item['id']}")["hands"], listed)

    def test_pages_split_the_sorted_list(self):
        total = data("players", min_hands=10, size=1)["total"]
        self.assertGreater(total, 500)  # enough that the no-note filter is capped
        seen = []
        for page in range(1, total // 100 + 2):
            seen += data("players", min_hands=10, sort="vpip", dir="desc", page=page, size=100)[
                "items"
            ]
        self.assertEqual(len(seen), total)
        self.assertEqual(len({i["id"] for i in seen}), total)
        values = [i["stats"]["vpip"]["v"] for i in seen]
        self.assertEqual(values, sorted(values, reverse=True))
        self.assertTrue(all(i["hands"] >= 10 for i in seen))
        by_name = data("players", sort="nickname", dir="asc", size=50)["items"]
        names = [i["nickname"].lower() for i in by_name]
        self.assertEqual(names, sorted(names))

    def test_filters_and_exploit_tiles(self):
        for kind in ("fish", "maniac", "passive", "nit"):
            with self.subTest(kind=kind):
                answer = data("players", min_hands=50, type=kind, sort="hands", size=3)
                self.assertGreater(answer["total"], 0)
                self.assertTrue(
                    all(i["type"] == kind and i["hands"] >= 50 for i in answer["items"])
                )
        first = data("players", size=1)["items"][0]
        found = data("players", q=first["nickname"][1:4].upper(), size=500)["items"]
        self.assertIn(first["id"], [i["id"] for i in found])
        self.assertEqual(routes.get(DB, "players", {"sort": "colour"})["status"], 400)
        self.assertEqual(routes.get(DB, "player/123456789", {})["status"], 404)

    def test_ids_are_ascii_digits_only(self):
        player = data("players", sort="hands", size=1)["items"][0]["id"]
        other_digits = player.translate(str.maketrans("0123456789", "٠١٢٣٤٥٦٧٨٩"))
        for route in (
            f"player/{other_digits}",
            f"player/{other_digits}/profile",
            "player/²",
            "player/ 1",
            "player/" + "9" * 5000,
        ):
            with self.subTest(route=route[:40]):
                self.assertEqual(routes.get(DB, route, {})["status"], 404)
        self.assertEqual(
            routes.post(DB, f"player/{other_digits}/note", {"notes": "x"})["status"], 404
        )
        for route, params in (
            ("hands", {"hero": "²"}),
            ("hands", {"hero": "١"}),
            ("hands", {"vs_player": other_digits}),
            ("action_profit/matrix", {"ap_subject": "²"}),
            ("action_profit/matrix", {"ap_subject": other_digits}),
        ):
            with self.subTest(route=route, params=params):
                self.assertEqual(routes.get(DB, route, params)["status"], 400)

    def test_profile_texts_follow_the_language(self):
        player = data("players", sort="hands", size=1)["items"][0]["id"]
        en = data(f"player/{player}/profile", lang="en")
        vi = data(f"player/{player}/profile", lang="vi")
        self.assertEqual(list(en["sections"]), ["Preflop", "Postflop", "Showdown"])
        rows_en = [r for rows in en["sections"].values() for r in rows]
        rows_vi = [r for rows in vi["sections"].values() for r in rows]
        self.assertEqual([r["key"] for r in rows_en], [r["key"] for r in rows_vi])
        self.assertEqual([r["value"] for r in rows_en], [r["value"] for r in rows_vi])
        labels = {r["key"]: (r["label"], v["label"]) for r, v in zip(rows_en, rows_vi)}
        self.assertEqual(labels["vpip"], ("VPIP", "VPIP"))  # the page finds these rows by label
        self.assertNotEqual(labels["fold_to_3bet"][0], labels["fold_to_3bet"][1])
        self.assertTrue(en["exploits"])
        self.assertNotEqual(
            [e["text"] for e in en["exploits"]], [e["text"] for e in vi["exploits"]]
        )
        self.assertTrue(all(e["conf"] in ("rõ", "tạm") for e in en["exploits"]))
        self.assertNotEqual(en["notes_text"], vi["notes_text"])

    def test_exploits_give_their_figures_and_texts_use_the_languages_decimal_mark(self):
        player = data("players", sort="hands", size=1)["items"][0]["id"]
        for lang, mark, other in (("en", ".", ","), ("vi", ",", ".")):
            with self.subTest(lang=lang):
                profile = data(f"player/{player}/profile", lang=lang)
                rows = {r["label"]: r for rows in profile["sections"].values() for r in rows}
                self.assertTrue(profile["exploits"])
                for exploit in profile["exploits"]:
                    figures = exploit["figures"]
                    row = rows[figures["label"]]
                    self.assertEqual(
                        figures,
                        {k: row[k] for k in ("label", "value", "unit", "pool", "n") if k in row},
                    )
                    self.assertIsNotNone(figures["pool"])
                texts = [e["why"] for e in profile["exploits"]] + [profile["notes_text"]]
                decimals = [d for text in texts for d in re.findall(r"\d([.,])\d", text)]
                self.assertIn(mark, decimals)
                self.assertNotIn(other, decimals)

    def test_shown_hands_and_results_from_his_hands_themselves(self):
        # Worked out from the played hands: per class he showed, how often he raised before
        # the flop and how often he called there without raising; and his unrounded bb/100.
        items = data("players", sort="hands", size=500, min_hands=1)["items"]
        for item in items[:2]:
            with self.subTest(player=item["id"]):
                pid = int(item["id"])
                grid: dict = {}
                net, hands = 0.0, 0
                for h in DB.view.hands:
                    if pid not in h.opponents:
                        continue
                    r = DB.played_hand(h).result
                    seat = next(k for k, p in enumerate(r.players) if p.player_id == pid)
                    hands += 1
                    net += (r.won[seat] - r.committed[seat]) / r.bb
                    if not any(a.kind == SHOWS and a.seat == seat for a in r.actions):
                        continue
                    mine = {a.kind for a in r.actions if a.seat == seat and a.street == PREFLOP}
                    cell = grid.setdefault(hand_class(*r.holes[seat]), [0, 0, 0])
                    cell[0] += 1
                    cell[1] += RAISE in mine
                    cell[2] += CALL in mine and RAISE not in mine
                self.assertEqual(item["hands"], hands)
                self.assertEqual(item["stats"]["bb100"]["v"], round(100 * net / hands, 2))
                shown = data(f"player/{pid}")["shown_grid"]
                self.assertTrue(shown)
                self.assertEqual({c["cls"]: [c["n"], c["r"], c["c"]] for c in shown}, grid)

    def test_profile_rows_say_whether_they_are_judged_close(self):
        items = data("players", sort="hands", size=500, min_hands=1)["items"]
        seen = set()
        for item in (items[0], items[len(items) // 2], items[-1]):
            rows = [
                r
                for rows in data(f"player/{item['id']}/profile")["sections"].values()
                for r in rows
            ]
            for row in rows:
                with self.subTest(player=item["id"], row=row["key"]):
                    if row["key"] == "bb100":
                        self.assertIs(row["near"], False)  # never read against the pool
                        continue
                    small = row["n"] < row["min_n"]
                    if small:
                        self.assertEqual((row["level"], row["near"]), ("normal", False))
                    if row["near"]:
                        self.assertEqual(row["level"], "normal")
                    seen.add("small" if small else "near" if row["near"] else row["level"])
        self.assertTrue({"small", "near"} <= seen, seen)

    def test_notes_status_counts_its_rows(self):
        status = notes_status(DB)
        self.assertEqual(status["due_new"] + status["due_refresh"], len(status["due"]))
        self.assertEqual(status["with_note"], len(status["noted"]))
        self.assertTrue(status["noted"])
        self.assertTrue({r["label"] for r in status["noted"]} <= NOTE_LABELS)
        for row in status["due"]:
            if row["reason"] == "refresh":
                self.assertGreaterEqual(row["hands"] / row["note_hands"] - 1, status["growth"])
            else:
                self.assertGreaterEqual(row["hands"], status["min_hands"])
        noted = status["noted"][0]
        short = data(f"player/{noted['player_id']}")["note_short"]
        self.assertTrue(short.startswith(noted["label"].upper()))


class NoteStoreTest(unittest.TestCase):
    def test_a_saved_note_survives_a_restart_and_bad_bodies_change_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "notes.json"
            db = DB
            kept = db.notes
            db.notes = PlayerNoteStore(path)
            self.addCleanup(setattr, db, "notes", kept)
            player = routes.get(db, "players", {"size": 1})["data"]["items"][0]["id"]
            body = {"tags": [" fish ", "fish", "tilt"], "notes": "Calls wide"}
            saved = routes.post(db, f"player/{player}/note", body)
            self.assertEqual(saved["status"], 200)
            bad_bodies: list = [
                {"tags": ["x" * 41]},
                {"tags": [str(i) for i in range(21)]},
                {"notes": "n" * 5001},
                [],
            ]
            for body in bad_bodies:
                with self.subTest(body=body):
                    self.assertEqual(routes.post(db, f"player/{player}/note", body)["status"], 400)
            self.assertEqual(routes.post(db, "player/99999999/note", {"notes": "x"})["status"], 404)
            again = PlayerNoteStore(path)
            note = again.get(int(player))
            assert note is not None
            self.assertEqual((note["tags"], note["notes"]), (["fish", "tilt"], "Calls wide"))
            listed = routes.get(db, "players", {"tag": "TILT"})["data"]["items"]
            self.assertEqual([i["id"] for i in listed], [player])
            self.assertTrue(listed[0]["has_notes"])

    def test_an_unreadable_file_is_kept_aside(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "notes.json"
            path.write_text("{not json")
            store = PlayerNoteStore(path)
            self.assertIsNone(store.get(5000))
            self.assertEqual((Path(tmp) / "notes.json.unreadable").read_text(), "{not json")
            store.set(5000, ["reg"], "")
            self.assertEqual(PlayerNoteStore(path).tags_of(5000), ["reg"])


class ImportedAiNoteTest(unittest.TestCase):
    def test_a_service_note_is_read_as_the_pages_show_it(self):
        at = "2026-03-12 08:00"
        cases = [
            # raw note, his hands when it arrived -> (written_at, note_hands, label), or None
            ({"short": "FISH? (n42) · calls down"}, 80, (at, 42, "fish")),
            ({"short": "REG-AGGRO (n120) · 3-bets", "note_hands": 99}, None, (at, 99, "reg-aggro")),
            ({"short": "Tight. Folds to 3-bets.", "label": "NIT"}, 75, (at, 75, "nit")),
            ({"short": "WHALE (n3) · splashy", "label": "whale"}, None, (at, 3, None)),
            ({"short": "FISH (n0) · x", "note_hands": 0}, 0, (at, None, "fish")),
            (
                {"short": "x", "written_at": "2026-03-01T09:15:00Z"},
                None,
                ("2026-03-01 09:15", None, None),
            ),
            ({"short": "x", "written_at": "2026-03-01"}, None, ("2026-03-01 00:00", None, None)),
            ({"short": "x", "written_at": "yesterday"}, None, (at, None, None)),
            ({"short": "   "}, 10, None),
            ({"text": "no short note"}, 10, None),
            ("FISH (n1) · x", 10, None),
        ]
        for raw, hands, want in cases:
            with self.subTest(raw=raw):
                note = imported_ai_note(raw, at, hands)
                got = (
                    None
                    if note is None
                    else (note["written_at"], note["note_hands"], note["label"])
                )
                self.assertEqual(got, want)
        self.assertIsNone(imported_ai_note({"short": "x"}))  # no time at all
        self.assertEqual(note_label("  SHOVER (n12) · jams  "), "shover")
        self.assertIsNone(note_label("SHOVER (12) · jams"))

    def test_the_records_file_is_read_again_once_replaced(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "state.json"
            notes = ImportedAiNotes(path)
            self.assertEqual(notes.current(), {})
            note = {"short": "NIT (n50) · folds", "written_at": "2026-03-12 08:00"}
            storage.write_json_atomic(
                path, {"ai_notes": {"rock\u0000NATURAL8": note, "no-brand": note, "x\u0000Y": 3}}
            )
            first = notes.current()
            self.assertEqual(list(first), [("rock", "NATURAL8")])
            self.assertIs(notes.current(), first)  # unchanged file, same notes
            storage.write_json_atomic(path, {"ai_notes": {}})
            self.assertEqual(notes.current(), {})
            path.write_text("{broken")
            self.assertEqual(notes.current(), {})


# Generous: the worker reads its set and indexes every decision before the first answer.
READY = 120.0


class NotesThroughTheWorkerTest(WorkerTestCase, unittest.TestCase):
    def request(self, worker, method, params, timeout=READY):
        worker._next_id += 1
        request_id = f"n{worker._next_id}"
        worker.send({"v": 1, "id": request_id, "method": method, "params": params})
        message = worker.next_message(
            lambda m: m.get("type") == "response" and m.get("id") == request_id, timeout
        )
        self.assertTrue(message["ok"], message)
        return message["result"]

    def test_a_note_survives_a_restart(self):
        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        player = self.request(worker, "analysis.get", {"route": "players", "params": {"size": 1}})[
            "data"
        ]["items"][0]
        route = f"player/{player['id']}/note"
        body = {"tags": ["reg"], "notes": "Folds a lot."}
        saved = self.request(worker, "analysis.post", {"route": route, "body": body})
        self.assertEqual(saved["status"], 200)
        # A tag that is no Unicode text (a lone surrogate) cannot be kept: refused, nothing kept.
        line = (
            '{"v":1,"id":"lone","method":"analysis.post",'
            '"params":{"route":"%s","body":{"tags":["\\ud800"]}}}'
        )
        worker.send_raw((line % route).encode() + b"\n")
        refused = worker.response("lone")["error"]
        self.assertEqual(
            (refused["error_code"], refused["message_args"]),
            ("BAD_REQUEST", {"detail": "body.tags"}),
        )
        self.assertEqual(worker.close(), 0)

        again = self.start_worker({"TFW_SCENARIO": "connected"})
        shown = self.request(
            again, "analysis.get", {"route": f"player/{player['id']}", "params": {}}
        )["data"]
        self.assertEqual((shown["tags"], shown["notes"]), (["reg"], "Folds a lot."))
        status = self.request(again, "notes.status", {})
        self.assertTrue(status["analysis"])
        self.assertEqual(status["due_new"] + status["due_refresh"], len(status["due"]))
        self.assertEqual(again.close(), 0)

    def test_imported_ai_notes_show_in_the_notes_status_and_on_the_opponent_page(self):
        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        before = self.request(worker, "notes.status", {})
        new = next(r for r in before["due"] if r["reason"] == "new")
        noted = before["noted"][0]
        own = {"tags": ["reg"], "notes": "My own read."}
        saved = self.request(
            worker, "analysis.post", {"route": f"player/{noted['player_id']}/note", "body": own}
        )
        self.assertEqual(saved["status"], 200)

        opponents = [{"nickname": r["nickname"], "brand": r["brand"]} for r in (new, noted)]
        prepared = self.request(worker, "notes.request_prepare", {"opponents": opponents})
        self.request(worker, "notes.request_sent", {"request_id": prepared["request_id"]})
        in_dir = Path(self.request(worker, "notes.requests", {})["in_dir"])
        page = in_dir / f"{prepared['request_id']}.json.gz"
        notes: list[dict] = [
            {**opponents[0], "short": f"FISH (n{new['hands']}) · calls too wide; value bet thin"},
            {**opponents[1], "short": "Folds to every 3-bet.", "label": "nit", "note_hands": 12},
            {"nickname": "nobody-here", "brand": "GGPOKER", "short": "REG (n40) · solid"},
        ]
        page.write_bytes(gzip.compress(json.dumps({"data": {"notes": notes}}).encode()))
        answer = self.request(
            worker,
            "notes.request_import",
            {"files": [str(page)], "request_id": prepared["request_id"]},
        )
        self.assertEqual(answer, {"imported": 2, "queued": 1})
        # Written before the answer, so the page reads the notes again once they are in.
        [event] = [m for m in worker.seen if m.get("event_code") == "notes_imported"]
        self.assertEqual(
            (event["message_key"], event["message_args"]), ("activity.notes_imported", {"count": 3})
        )

        def check(w):
            status = self.request(w, "notes.status", {})
            rows = {r["player_id"]: r for r in status["noted"]}
            due = {r["player_id"]: r["reason"] for r in status["due"]}
            self.assertNotIn(new["player_id"], due)
            self.assertEqual(
                due[noted["player_id"]], "refresh"
            )  # 12 hands when written, many more now
            self.assertEqual(status["with_note"], before["with_note"] + 1)
            fresh = rows[new["player_id"]]
            self.assertEqual(
                (fresh["reason"], fresh["label"], fresh["note_hands"]),
                ("noted", "fish", new["hands"]),
            )
            self.assertEqual(
                (rows[noted["player_id"]]["label"], rows[noted["player_id"]]["note_hands"]),
                ("nit", 12),
            )
            self.assertEqual(status["last_batch"]["notes"], 2)
            page = self.request(
                w, "analysis.get", {"route": f"player/{new['player_id']}", "params": {}}
            )["data"]
            self.assertEqual(page["note_short"], notes[0]["short"])
            self.assertEqual((page["note_hands"], page["notes"]), (new["hands"], ""))
            self.assertEqual(page["note_written_at"], fresh["written_at"])
            # The AI note replaces the earlier one; the player's own note and tags stay as they
            # were.
            other = self.request(
                w, "analysis.get", {"route": f"player/{noted['player_id']}", "params": {}}
            )["data"]
            self.assertEqual(
                (other["note_short"], other["notes"], other["tags"]),
                (notes[1]["short"], own["notes"], own["tags"]),
            )
            listed = self.request(
                w,
                "analysis.get",
                {"route": "players", "params": {"q": new["nickname"], "size": 500}},
            )
            self.assertTrue(
                next(i for i in listed["data"]["items"] if i["id"] == new["player_id"])["has_notes"]
            )

        check(worker)
        self.assertEqual(worker.close(), 0)
        check(self.start_worker({"TFW_SCENARIO": "connected"}))  # kept across a restart

    def test_no_analysis_no_notes_due(self):
        worker = self.start_worker({"TFW_SCENARIO": "first_run"})
        status = self.request(worker, "notes.status", {})
        self.assertEqual(
            (status["analysis"], status["due"], status["last_batch"]), (False, [], None)
        )
        self.assertEqual(worker.close(), 0)


if __name__ == "__main__":
    unittest.main()
