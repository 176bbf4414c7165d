"""The analysis routes over the demo set: one filter, the same counts everywhere."""

import tempfile
import unittest
from datetime import datetime, timezone
from pathlib import Path
from unittest import mock

from typing import Callable

from tfworker import routes
from tfworker.data.reviews import ReviewStore
from tfworker.demo import scenarios

from .demo_db import demo_database

DB = demo_database()


def get(route, **params):
    answer = routes.get(DB, route, params)
    return answer["status"], answer["data"]


def data(route, **params):
    status, body = get(route, **params)
    assert status == 200, (route, params, body)
    return body


# Filter sets of the scoped routes (the ten shared filters and the hero).
SCOPES: list[dict[str, str]] = [
    {},
    {"hero": "1"},
    {"hero": "2"},
    {"date_from": "2026-02-01"},
    {"hero": "1", "date_from": "2026-01-10", "date_to": "2026-02-20"},
    {"hero": "2", "date_to": "2025-12-31"},
    {"name": "bounty"},
    {"currency": "EUR"},
    {"buyin_min": "5", "buyin_max": "20"},
    {"stack_min": "10", "stack_max": "25"},
    {"players_min": "7", "players_max": "9", "hero": "1"},
    {"hero": "1", "name": "nothing like this"},
]


class CountsAgreeTest(unittest.TestCase):
    def test_hands_summary_tournaments_and_ids_count_the_same_hands(self):
        for scope in SCOPES:
            with self.subTest(scope=scope):
                hands = data("hands", size=1, **scope)
                summary = data("summary", **scope)
                entries = data("tournaments", **scope)
                ids = data("hand_ids", **scope)
                self.assertEqual(summary["hands"], hands["total"])
                self.assertEqual(sum(e["hands"] for e in entries), hands["total"])
                self.assertEqual(len(ids), hands["total"])
                self.assertEqual(summary["tournaments"], len(entries))
                self.assertAlmostEqual(summary["net_bb"], hands["net_bb"], places=1)
                self.assertAlmostEqual(summary["ev_bb"], hands["ev_bb"], places=1)
                self.assertAlmostEqual(sum(e["net_bb"] for e in entries), hands["net_bb"], places=1)
                self.assertEqual(sum(r["hands"] for r in summary["by_position"]), hands["total"])

    def test_a_scope_narrows_the_whole(self):
        everything = data("hands", size=1)["total"]
        per_account = [
            data("hands", size=1, hero=h["id"])["total"] for h in data("meta")["hero_accounts"]
        ]
        self.assertEqual(sum(per_account), everything)
        self.assertGreater(min(per_account), 1000)
        recent = data("hands", size=1, date_from="2026-03-01")["total"]
        self.assertTrue(0 < recent < everything)
        self.assertEqual(data("hands", size=1, hero="99")["total"], 0)

    def test_the_start_up_state_counts_what_the_routes_count(self):
        world = scenarios.build("connected", datetime(2026, 3, 11, 9, 0, tzinfo=timezone.utc))
        heroes = {(h["nickname"], h["brand"]): h["id"] for h in data("meta")["hero_accounts"]}
        for account in world.accounts:
            with self.subTest(account=account.nickname):
                hero = heroes[(account.nickname, account.brand)]
                listed = data("hands", size=1, hero=hero)
                self.assertEqual(account.coverage.hands, listed["total"])
                own = DB.view.by_account[int(hero)]
                self.assertEqual(account.coverage.hands_named, sum(h.named for h in own))
                self.assertEqual(
                    (account.coverage.first_day, account.coverage.last_day),
                    (own[0].day, own[-1].day),
                )
        assert world.analysis is not None
        self.assertEqual(world.analysis.hands_hero, data("hands", size=1)["total"])

    def test_meta_describes_the_set(self):
        meta = data("meta")
        self.assertEqual(
            [(h["nickname"], h["brand"]) for h in meta["hero_accounts"]],
            [("LotusPond", "NATURAL8"), ("MekongTide", "GGPOKER")],
        )
        self.assertEqual(meta["currencies"], ["EUR", "USD"])
        self.assertTrue(meta["first_hand"] < meta["last_hand"])
        self.assertEqual(meta["last_hand"][:10], "2026-03-10")
        self.assertIn("hero_call", meta["review_tags"])
        names = {t["name"] for t in meta["tournament_names"]}
        self.assertEqual({e["name"] for e in data("tournaments")}, names)


# (list filter, test of each listed item)
LIST_FILTERS: list[tuple[dict, Callable[[dict], bool]]] = [
    ({"pos": "BB,SB"}, lambda i: i["position"] in ("BB", "SB")),
    ({"result": "lost", "pot_min": "30"}, lambda i: i["net_bb"] < 0 and i["pot_bb"] >= 30),
    ({"allin": "1"}, lambda i: i["equity"] is not None),
    ({"allin": "0"}, lambda i: i["equity"] is None),
    (
        {"cards": "AKo"},
        lambda i: sorted(c[0] for c in i["cards"].split()) == ["A", "K"]
        and i["cards"][1] != i["cards"][4],
    ),
    ({"cards": "QQ"}, lambda i: [c[0] for c in i["cards"].split()] == ["Q", "Q"]),
    (
        {"sit": "vs_open", "vs_pos": "BTN"},
        lambda i: i["pf_sit"] == "vs_open" and i["pf_vs_pos"] == "BTN",
    ),
    ({"stack_max": "10"}, lambda i: i["eff_stack_bb"] < 10),
    ({"line": "R-B"}, lambda i: i["line"] == "R-B"),
    ({"tournament": None}, lambda i: True),  # filled in below with a real tournament id
]


class HandsListTest(unittest.TestCase):
    def test_list_filters(self):
        entry = data("tournaments", hero="2")[0]
        cases = LIST_FILTERS[:-1] + [
            (
                {
                    "tournament": entry["tournament_id"],
                    "source": entry["source_id"],
                    "account": "2",
                },
                lambda i: i["tournament"] == entry["name"],
            ),
        ]
        for params, check in cases:
            with self.subTest(params=params):
                answer = data("hands", size=500, **params)
                self.assertGreater(answer["total"], 0)
                for item in answer["items"]:
                    self.assertTrue(check(item), item)
        self.assertEqual(
            data("hands", size=1, tournament=entry["tournament_id"], account="2")["total"],
            entry["hands"],
        )

    def test_flags_need_every_flag(self):
        both = data("hand_ids", flags="saw_flop,showdown")
        flop = set(data("hand_ids", flags="saw_flop"))
        showdown = set(data("hand_ids", flags="showdown"))
        self.assertEqual(set(both), flop & showdown)
        self.assertGreater(len(both), 0)

    def test_sorting_and_pages(self):
        for sort in ("time", "stack", "pot", "net", "ev", "luck"):
            for direction in ("asc", "desc"):
                with self.subTest(sort=sort, dir=direction):
                    two = data("hands", sort=sort, dir=direction, size=40, hero="1")
                    first = data("hands", sort=sort, dir=direction, size=20, page=1, hero="1")
                    second = data("hands", sort=sort, dir=direction, size=20, page=2, hero="1")
                    self.assertEqual(
                        [i["id"] for i in two["items"]],
                        [i["id"] for i in first["items"] + second["items"]],
                    )
                    ids = data("hand_ids", sort=sort, dir=direction, hero="1")
                    self.assertEqual(ids[:40], [i["id"] for i in two["items"]])
        values = [i["net_bb"] for i in data("hands", sort="net", dir="asc", size=300)["items"]]
        self.assertEqual(values, sorted(values))
        luck = [
            i["net_bb"] - i["ev_bb"]
            for i in data("hands", sort="luck", dir="asc", allin="1", size=50)["items"]
        ]
        self.assertEqual(luck, sorted(luck))
        past_the_end = data("hands", page=10_000)
        self.assertEqual(past_the_end["items"], [])
        self.assertGreater(past_the_end["total"], 0)

    def test_bad_parameters_are_refused(self):
        for params in [
            {"buyin_min": "abc"},
            {"date_from": "2026-13-01"},
            {"date_to": "yesterday"},
            {"page": "0"},
            {"size": "-5"},
            {"sort": "nonsense"},
            {"cards": "XYZ"},
            {"stack_min": "nan"},
            {"hero": "LotusPond"},
            {"result": "maybe"},
        ]:
            with self.subTest(params=params):
                for route in ("hands", "summary", "tournaments", "hand_ids"):
                    # Paging is the list's own, the order the lists'; the totals take neither.
                    if route != "hands" and set(params) & {"page", "size"}:
                        continue
                    if route in ("summary", "tournaments") and "sort" in params:
                        continue
                    status, body = get(route, **params)
                    self.assertEqual(status, 400, route)
                    self.assertEqual(body["error"], "BAD_PARAMS")


class HandPageTest(unittest.TestCase):
    def hand(self, hand_id):
        return routes.get(DB, "hand/" + hand_id, {})

    def test_unknown_routes_and_hands(self):
        self.assertEqual(self.hand("HD1"), {"status": 404, "data": {"error": "not found"}})
        for route in ("bogus", "hand/", "hand/HD100000001/extra", "hands/x"):
            with self.subTest(route=route):
                self.assertEqual(routes.get(DB, route, {})["data"], {"error": "unknown endpoint"})
        self.assertEqual(routes.post(DB, "hands", {})["data"], {"error": "unknown endpoint"})

    def test_a_hand_as_the_replayer_reads_it(self):
        shown_down = (
            data("hand_ids", flags="showdown", hero="2")[:40] + data("hand_ids", allin="1")[:40]
        )
        for hand_id in shown_down + data("hand_ids")[:40]:
            with self.subTest(hand=hand_id):
                h = data("hand/" + hand_id)
                self.assertEqual(h["id"], hand_id)
                shows = {a["seat"] for a in h["actions"] if a["kind"] == "shows"}
                for seat in h["seats"]:
                    if seat["is_hero"]:
                        self.assertIsNotNone(seat["cards"])
                    else:
                        # An opponent's cards only when he showed them.
                        self.assertEqual(seat["cards"] is not None, seat["seat"] in shows)
                    if seat["link_status"] == "unmapped":
                        self.assertIsNone(seat["nickname"])
                collected = sum(a["amount"] for a in h["actions"] if a["kind"] == "collect")
                self.assertEqual(collected, h["total_pot"])
                put_in = sum(a["contribution"] for a in h["actions"] if a["kind"] != "collect")
                self.assertEqual(put_in, h["total_pot"])
                self.assertEqual(
                    [a["seq"] for a in h["actions"]], list(range(1, len(h["actions"]) + 1))
                )
                self.assertIn(h["button_seat"], [s["seat"] for s in h["seats"]])
                self.assertLessEqual(len(h["seats"]), h["max_seats"])

    def test_hand_ids_in_routes_are_url_encoded(self):
        hand_id = data("hand_ids")[0]
        self.assertEqual(data("hand/" + hand_id.replace("H", "%48"))["id"], hand_id)


class ReviewTest(unittest.TestCase):
    def setUp(self):
        # The database is shared by every test module: reviews go to a store of this test's own.
        self.enterContext(mock.patch.object(DB, "reviews", ReviewStore(None)))

    def test_a_review_is_listed_and_can_be_cleared(self):
        hand_id = data("hand_ids", hero="2")[7]
        route = f"hand/{hand_id}/review"
        answer = routes.post(
            DB, route, {"tags": ["mistake", "icm", "mistake"], "note": "Shoved too light."}
        )
        self.assertEqual(answer["status"], 200)
        self.assertEqual(
            data("hand/" + hand_id)["review"],
            {"tags": ["mistake", "icm"], "note": "Shoved too light."},
        )
        self.assertIn(hand_id, data("hand_ids", reviewed="1"))
        self.assertIn(hand_id, data("hand_ids", tag="icm", hero="2"))
        item = next(i for i in data("hands", q=hand_id)["items"])
        self.assertEqual(item["tags"], ["mistake", "icm"])
        self.assertEqual(routes.post(DB, route, {"tags": [], "note": ""})["status"], 200)
        self.assertNotIn(hand_id, data("hand_ids", reviewed="1"))
        self.assertEqual(data("hand/" + hand_id)["review"], {"tags": [], "note": ""})

    def test_bad_reviews_change_nothing(self):
        hand_id = data("hand_ids")[3]
        route = f"hand/{hand_id}/review"
        bodies: list = [
            None,
            [],
            {"tags": "mistake"},
            {"tags": ["nope"]},
            {"note": 5},
            {"note": "x" * 5001},
        ]
        for body in bodies:
            with self.subTest(body=body):
                self.assertEqual(routes.post(DB, route, body)["status"], 400)
        self.assertEqual(
            routes.post(DB, "hand/HD1/review", {"tags": []})["data"], {"error": "not found"}
        )
        self.assertEqual(data("hand/" + hand_id)["review"], {"tags": [], "note": ""})

    def test_an_unreadable_review_file_is_kept_aside(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "reviews.json"
            path.write_text("{not json")
            store = ReviewStore(path)
            self.assertIsNone(store.get("HD100000001"))
            self.assertEqual((Path(tmp) / "reviews.json.unreadable").read_text(), "{not json")
            store.set("HD100000001", ["good"], "")
            self.assertEqual(
                ReviewStore(path).review_of("HD100000001"), {"tags": ["good"], "note": ""}
            )
