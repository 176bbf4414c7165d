"""summary (leaks, money, the graph, the recent window) and reports over the demo set:
they agree with the hands list and the tournaments for the same scope."""

import tempfile
import unittest
from datetime import date, timedelta
from pathlib import Path

from tfworker import routes
from tfworker.data.reviews import ReviewStore
from tfworker.routes import leaks

from .demo_db import demo_database, fresh_database

DB = demo_database()


def data(route, **params):
    answer = routes.get(DB, route, params)
    assert answer["status"] == 200, (route, params, answer)
    return answer["data"]


SCOPES: list[dict[str, str]] = [
    {},
    {"hero": "2"},
    {"hero": "1", "date_from": "2026-01-10", "date_to": "2026-02-20"},
    {"currency": "EUR"},
    {"stack_min": "10", "stack_max": "25", "players_min": "7"},
]


class SummaryAgreesTest(unittest.TestCase):
    def test_graph_and_money_agree_with_hands_and_tournaments(self):
        for scope in SCOPES:
            with self.subTest(scope=scope):
                summary = data("summary", **scope)
                listed = data("hands", size=1, **scope)
                entries = data("tournaments", **scope)
                self.assertEqual(summary["hands"], listed["total"])
                last = summary["graph"][-1]
                self.assertAlmostEqual(last["net"], listed["net_bb"], places=1)
                self.assertAlmostEqual(last["ev"], listed["ev_bb"], places=1)
                self.assertAlmostEqual(summary["net_bb"], last["net"], places=1)
                money = summary["money"]
                paid = [e for e in entries if "profit" in e]
                self.assertEqual(
                    (money["entries"], money["tournaments"]), (len(paid), len(entries))
                )
                self.assertAlmostEqual(
                    money["usd"]["profit"], sum(e["profit"] / e["usd_rate"] for e in paid), places=1
                )
                self.assertAlmostEqual(
                    money["usd"]["cost"], sum(e["cost"] / e["usd_rate"] for e in paid), places=1
                )
                for code, row in money["by_currency"].items():
                    own = [e for e in paid if e["currency"] == code]
                    self.assertEqual(row["entries"], len(own))
                    self.assertAlmostEqual(row["profit"], sum(e["profit"] for e in own), places=1)

    def test_the_summary_of_every_hand_follows_the_state_of_the_set(self):
        with tempfile.TemporaryDirectory() as tmp:
            db = fresh_database(reviews=ReviewStore(Path(tmp) / "reviews.json"))

            def summary(**params):
                answer = routes.get(db, "summary", params)
                self.assertEqual(answer["status"], 200)
                return answer["data"]

            first = summary()
            self.assertNotEqual(summary(lang="vi")["leaks"], first["leaks"])
            self.assertEqual(summary()["leaks"], first["leaks"])
            # A filter that leaves every hand answers as no filter does.
            self.assertEqual(summary(date_from="2000-01-01"), first)
            played = {h.entry for h in db.view.hands}
            missing = sorted(
                i for i, e in db.view.entries.items() if not e.has_money and i in played
            )[:3]
            self.assertEqual(db.save_payouts(missing), 3)
            self.assertEqual(summary()["money"]["entries"], first["money"]["entries"] + 3)
            added, _ = db.add_batch()
            self.assertGreater(added, 0)
            self.assertEqual(summary()["hands"], first["hands"] + added)

    def test_the_recent_window(self):
        last = data("meta")["last_hand"]
        start = (date.fromisoformat(last[:10]) - timedelta(days=30)).isoformat()
        for hero in ("", "1"):
            with self.subTest(hero=hero):
                everything = data("summary", hero=hero)
                recent = data("summary", hero=hero, date_from=start)
                listed = data("hands", size=1, hero=hero, date_from=start)
                self.assertTrue(0 < recent["hands"] < everything["hands"])
                self.assertEqual(recent["hands"], listed["total"])
                self.assertAlmostEqual(recent["ev_bb"], listed["ev_bb"], places=1)
                self.assertGreaterEqual(recent["graph"][0]["t"][:10], start)
                # The recent leaks are counted over the recent hands only.
                everything_n = {
                    (leak["key"], leak["scope"]): leak["n"] for leak in everything["leaks"]
                }
                for leak in recent["leaks"]:
                    self.assertLessEqual(leak["n"], everything_n[(leak["key"], leak["scope"])])
                self.assertLess(recent["leaks"][0]["n"], everything["leaks"][0]["n"])


class LeaksTest(unittest.TestCase):
    def test_both_languages(self):
        english = data("summary", lang="en")["leaks"]
        vietnamese = data("summary", lang="vi")["leaks"]

        def strip(leak):
            return {k: v for k, v in leak.items() if k not in ("label", "advice")}

        self.assertEqual([strip(leak) for leak in english], [strip(leak) for leak in vietnamese])
        self.assertEqual(data("summary", lang="fr")["leaks"], english)
        self.assertTrue(any(leak["status"] in ("high", "low") for leak in english))
        for en, vi in zip(english, vietnamese):
            with self.subTest(key=en["key"], scope=en["scope"]):
                self.assertTrue(en["label"] and vi["label"])
                self.assertNotEqual(en["label"], vi["label"])
                self.assertEqual("advice" in en, en["status"] in ("high", "low"))
                if "advice" in en:
                    self.assertNotEqual(en["advice"], vi["advice"])
        # Every leak and every way it can go has its texts in both languages.
        for rule in leaks.RULES:
            for lang in ("en", "vi"):
                self.assertIn((rule.key, rule.scope), leaks.LABELS[lang])
                for status in ("high", "low"):
                    self.assertTrue(leaks.ADVICE[lang][(rule.key, status)])

    def test_status_and_severity(self):
        rule = next(r for r in leaks.RULES if r.key == "three_bet")  # band 5-10 from 150 hands
        cases = [
            (None, 400, "insufficient"),
            (20.0, 149, "insufficient"),
            (7.0, 150, "ok"),
            (10.0, 500, "ok"),
            (10.5, 500, "high"),
            (4.0, 500, "low"),
        ]
        for value, n, status in cases:
            with self.subTest(value=value, n=n):
                self.assertEqual(leaks._status(value, n, rule), status)
        self.assertEqual(leaks._severity(7.0, 500, rule, "ok"), 0)
        near, far = leaks._severity(11, 500, rule, "high"), leaks._severity(15, 500, rule, "high")
        self.assertGreater(far, near)
        self.assertLess(leaks._severity(15, 150, rule, "high"), far)  # a small sample weighs less

    def test_a_leak_leads_to_its_hands(self):
        scopes: list[dict[str, str]] = [{}, {"hero": "2"}]
        for scope in scopes:
            for leak in data("summary", **scope)["leaks"]:
                if "filter" not in leak:
                    continue
                with self.subTest(key=leak["key"], scope=leak["scope"]):
                    self.assertTrue(all(isinstance(v, str) and v for v in leak["filter"].values()))
                    opened = data("hands", size=1, **scope, **leak["filter"])["total"]
                    self.assertGreater(opened, 0)
                    # The count on its button is the count its link opens (not its sample).
                    self.assertEqual(leak["review_n"], opened)

    def test_few_hands_are_insufficient(self):
        one_day = data("summary", date_from="2026-03-10", date_to="2026-03-10")
        self.assertTrue(any(leak["status"] == "insufficient" for leak in one_day["leaks"]))
        nothing = data("summary", name="no such tournament")
        self.assertTrue(
            all(
                leak["status"] == "insufficient" and leak["value"] is None
                for leak in nothing["leaks"]
            )
        )


class RawSumsTest(unittest.TestCase):
    """Totals add the hands' unrounded results and round once: a folded ante of 1/8 bb is
    -0.125 bb, not -0.12."""

    def test_bb100_and_positions_from_the_hands_themselves(self):
        for scope in ({"hero": "2"}, {"hero": "1", "date_from": "2026-02-01"}):
            with self.subTest(scope=scope):
                hands = DB.select(scope)
                raw: dict = {}
                for h in hands:
                    r = DB.played_hand(h).result
                    hero = next(i for i, p in enumerate(r.players) if p.is_hero)
                    net = (r.won[hero] - r.committed[hero]) / r.bb
                    raw.setdefault(h.position, []).append(net)
                total = sum(sum(v) for v in raw.values())
                summary = data("summary", **scope)
                self.assertEqual(summary["stats"]["bb100"]["v"], round(100 * total / len(hands), 2))
                self.assertEqual(summary["net_bb"], round(total, 2))
                for row in summary["by_position"]:
                    self.assertEqual(row["net_bb"], round(sum(raw[row["key"]]), 2), row["key"])
        # The demo set has such antes, so rounding each hand first would move the totals.
        rounded = sum(round(v, 2) for v in raw["UTG"])
        self.assertNotEqual(round(rounded, 2), round(sum(raw["UTG"]), 2))


class ReportsAgreeTest(unittest.TestCase):
    def test_groups_add_up_to_the_hands(self):
        for scope in SCOPES:
            with self.subTest(scope=scope):
                reports = data("reports", **scope)
                listed = data("hands", size=1, **scope)
                entries = data("tournaments", **scope)
                total = listed["total"]
                self.assertEqual(reports["hands"], total)
                for member in ("by_level", "by_buyin", "by_tournament_name"):
                    rows = reports[member]
                    self.assertEqual(sum(r["hands"] for r in rows), total, member)
                    self.assertAlmostEqual(
                        sum(r["net_bb"] for r in rows), listed["net_bb"], places=1
                    )
                for member in ("by_buyin", "by_tournament_name"):
                    self.assertEqual(
                        sum(r["tournaments"] for r in reports[member]), len(entries), member
                    )
                # The groups' VPIP and PFR, weighed by their hands, are the summary's.
                stats = data("summary", **scope)["stats"]
                for stat in ("vpip", "pfr"):
                    weighed = sum(r[stat] * r["hands"] for r in reports["by_level"]) / total
                    self.assertAlmostEqual(weighed, stats[stat]["v"], delta=0.1, msg=stat)
                decided = sum(c["n"] for c in reports["matrix"])
                self.assertLessEqual(decided, total)
                self.assertGreater(decided, total * 0.9 if total else -1)
                for cell in reports["matrix"]:
                    self.assertEqual(cell["r"] + cell["c"] + cell["x"] + cell["f"], cell["n"])
                vs_open_cells = sum(c["n"] for c in reports["matrix"] if c["sit"] == "vs_open")
                self.assertLessEqual(sum(r["n"] for r in reports["vs_open"]), vs_open_cells)
                flops = data("hands", size=1, flags="saw_flop", **scope)["total"]
                self.assertEqual(sum(r["hands"] for r in reports["postflop_by_position"]), flops)

    def test_cells_and_classes_match_the_hands_they_open(self):
        reports = data("reports", hero="1")
        for cell in sorted(reports["matrix"], key=lambda c: -c["n"])[:4]:
            with self.subTest(pos=cell["pos"], sit=cell["sit"]):
                listed = data("hands", size=1, hero="1", pos=cell["pos"], sit=cell["sit"])
                self.assertEqual(listed["total"], cell["n"])
                self.assertAlmostEqual(listed["net_bb"], cell["net_bb"], places=1)
        for row in reports["vs_open"][:3]:
            with self.subTest(pos=row["pos"], vs=row["vs"]):
                listed = data(
                    "hands", size=1, hero="1", pos=row["pos"], sit="vs_open", vs_pos=row["vs"]
                )
                self.assertEqual(listed["total"], row["n"])
        worst = reports["by_hand_class_worst"]
        self.assertEqual([r["net_bb"] for r in worst], sorted(r["net_bb"] for r in worst))
        self.assertTrue(all(r["net_bb"] < 0 for r in worst))
        for row in worst[:3]:
            with self.subTest(cls=row["cls"]):
                listed = data("hands", size=1, hero="1", cards=row["cls"])
                self.assertEqual(listed["total"], row["n"])
                self.assertAlmostEqual(listed["net_bb"], row["net_bb"], places=1)

    def test_buyin_groups_read_back_as_filters(self):
        for row in data("reports")["by_buyin"]:
            with self.subTest(grp=row["grp"]):
                currency, amount = row["grp"].split(" ")
                listed = data(
                    "hands", size=1, currency=currency, buyin_min=amount, buyin_max=amount
                )
                self.assertEqual(listed["total"], row["hands"])

    def test_levels_in_their_order(self):
        groups = [r["grp"] for r in data("reports")["by_level"]]
        order = ["1-5", "6-10", "11-15", "16-20", "21+"]
        self.assertEqual(groups, [g for g in order if g in groups])
        self.assertGreaterEqual(len(groups), 3)


if __name__ == "__main__":
    unittest.main()
