"""range, range_charts and range_compare over the demo set and a small fixture: the cells
agree with the reports matrix and the hands list, the demo charts keep their rule, and the
comparison's verdicts."""

import copy
import dataclasses
import unittest
from datetime import datetime, timezone

from typing import Any, cast

from tfworker import routes
from tfworker.data.chart_pack import Chart, ChartPack, combos, demo_charts, verdict
from tfworker.data.equity import class_strength
from tfworker.demo import scenarios
from tfworker.routes import ranges

from .demo_db import demo_database

DB = demo_database()

SCOPES: list[dict[str, str]] = [
    {},
    {"hero": "2"},
    {"hero": "1", "date_from": "2026-01-10", "date_to": "2026-02-20"},
    {"currency": "EUR"},
]


def data(route, db=None, **params):
    answer = routes.get(db or DB, route, params)
    assert answer["status"] == 200, (route, params, answer)
    return answer["data"]


def listed(**params):
    return data("hands", size=1, **params)


class RangeAgreesTest(unittest.TestCase):
    def test_cells_add_up_to_the_reports_matrix(self):
        for scope in SCOPES:
            matrix = data("reports", **scope)["matrix"]
            for row in matrix:
                with self.subTest(scope=scope, pos=row["pos"], sit=row["sit"]):
                    cells = data("range", pos=row["pos"], sit=row["sit"], **scope)["cells"]
                    for member in ("n", "r", "c", "x", "f", "allin"):
                        self.assertEqual(sum(c[member] for c in cells), row[member], member)
                    # Each cell and the row round their own unrounded sums: at most half a
                    # hundredth apart per cell.
                    self.assertAlmostEqual(
                        sum(c["net_bb"] for c in cells),
                        row["net_bb"],
                        delta=0.005 * (len(cells) + 1) + 1e-9,
                    )
            with self.subTest(scope=scope, sit="all"):
                every = data("range", **scope)["cells"]
                self.assertEqual(sum(c["n"] for c in every), sum(r["n"] for r in matrix))
                self.assertEqual(data("range", sit="all", **scope), data("range", **scope))

    def test_a_cell_is_the_hands_it_opens(self):
        for pos, sit in (
            ("BTN", "unopened"),
            ("BB", "vs_open"),
            ("SB", "limped"),
            ("CO", "vs_3bet"),
        ):
            cells = data("range", hero="1", pos=pos, sit=sit)["cells"]
            self.assertTrue(cells, (pos, sit))
            for cell in sorted(cells, key=lambda c: (-c["n"], c["cls"]))[:3]:
                with self.subTest(pos=pos, sit=sit, cls=cell["cls"]):
                    hands = listed(hero="1", cards=cell["cls"], pos=pos, sit=sit)
                    self.assertEqual(hands["total"], cell["n"])
                    self.assertAlmostEqual(hands["net_bb"], cell["net_bb"], places=1)
                    self.assertEqual(cell["r"] + cell["c"] + cell["x"] + cell["f"], cell["n"])
        # Over all situations a cell counts the hands with a preflop decision, and so does the
        # hands list asked for any situation: the big blind's walks (no decision) are in neither.
        for scope in SCOPES:
            cells = data("range", pos="BB", **scope)["cells"]
            with self.subTest(scope=scope):
                self.assertEqual(
                    listed(pos="BB", sit="all", **scope)["total"], sum(c["n"] for c in cells)
                )
            for cell in sorted(cells, key=lambda c: (-c["n"], c["cls"]))[:3]:
                with self.subTest(scope=scope, cls=cell["cls"]):
                    hands = listed(cards=cell["cls"], pos="BB", sit="all", **scope)
                    self.assertEqual(hands["total"], cell["n"])
                    self.assertAlmostEqual(hands["net_bb"], cell["net_bb"], places=1)
        walks = [h for h in DB.select({"pos": "BB"}) if h.hact is None]
        self.assertTrue(walks, "the demo set has walks")
        self.assertEqual(
            listed(pos="BB", sit="all")["total"], len(DB.select({"pos": "BB"})) - len(walks)
        )

    def test_bad_filters_are_refused(self):
        answer = routes.get(DB, "range", {"cards": "ZZ"})
        self.assertEqual((answer["status"], answer["data"]["param"]), (400, "cards"))


class ChartRuleTest(unittest.TestCase):
    def test_the_demo_charts_keep_their_rule(self):
        strength = class_strength()
        charts = demo_charts()
        ids = [c.id for c in charts]
        self.assertEqual(len(ids), len(set(ids)))
        pack = ChartPack(list(charts), "demo")
        for chart in charts:
            with self.subTest(chart=chart.id):
                self.assertEqual(set(chart.acts), set(strength))
                self.assertIsNone(pack.suspect[chart.id])
                played = {c for c, acts in chart.acts.items() if set(acts) & set("R3JC")}
                self.assertIn("AA", played)
                self.assertNotIn("72o", played)
                if chart.kind == "open":
                    letters = {a for acts in chart.acts.values() for a in acts}
                    self.assertEqual(letters, {"J", "F"} if chart.depth <= 10 else {"R", "F"})
        by_id = {c.id: c for c in charts}
        # Later positions open wider, and the push chart at 10 bb reads as one.
        shares = [
            by_id[f"open-{p}-40"].play_pct for p in ("UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN")
        ]
        self.assertEqual(shares, sorted(shares))
        self.assertLess(shares[0], shares[-1])
        self.assertAlmostEqual(by_id["open-BTN-40"].play_pct, 45, delta=2)
        # Between the 3-bet and the calling range some hands take both.
        mixed = [acts for acts in by_id["vs_open-BB-CO-25"].acts.values() if len(acts) > 1]
        self.assertTrue(mixed)
        self.assertTrue(all(acts == ("3", "C") for acts in mixed))

    def test_a_chart_folding_a_stronger_hand_than_it_plays_is_suspect(self):
        acts = {c: ("F",) for c in class_strength()}
        acts["72o"] = ("R",)
        chart = Chart("odd", "open", "BTN", None, 20, None, None, acts)
        reason = ChartPack([chart], "test").suspect["odd"]
        assert reason is not None
        self.assertIn("72o", reason)
        self.assertEqual(combos("AA") + combos("AKs") + combos("AKo"), 6 + 4 + 12)

    def test_verdicts(self):
        cases = [
            (("R",), "R", None),
            (("3", "C"), "C", None),
            (("R",), "F", "tight"),
            (("F",), "R", "loose"),
            (("F",), "L", "loose"),
            (("R",), "L", "passive"),
            (("J",), "C", "passive"),
            (("R",), "X", "passive"),
            (("C",), "3", "aggressive"),
            (("X",), "R", "aggressive"),
            (("J",), "R", "size"),
            (("3",), "J", "size"),
        ]
        for chart, hero, expected in cases:
            with self.subTest(chart=chart, hero=hero):
                self.assertEqual(verdict(chart, hero), expected)


class ChartsAgreeTest(unittest.TestCase):
    def test_charts_count_the_covered_decisions(self):
        for scope in SCOPES[:2]:
            with self.subTest(scope=scope):
                answer = data("range_charts", **scope)
                self.assertTrue(answer["available"])
                charts = answer["charts"]
                self.assertEqual(sum(c["n"] for c in charts), answer["covered"])
                self.assertEqual(
                    answer["decisions"], sum(c["n"] for c in data("reports", **scope)["matrix"])
                )
                self.assertLess(answer["covered"], answer["decisions"])
                self.assertGreater(answer["covered"], answer["decisions"] * 0.8)
                for c in charts:
                    self.assertEqual(c["n"] - c["ok"], sum(c["by_verdict"].values()), c["id"])
                top = answer["top"]
                self.assertEqual(
                    [(-t["n"], t["net_bb"]) for t in top],
                    sorted((-t["n"], t["net_bb"]) for t in top),
                )

    def test_a_comparison_is_its_chart_and_its_hands(self):
        answer = data("range_charts", hero="1")
        busiest = sorted((c for c in answer["charts"] if c["n"]), key=lambda c: -c["n"])[:2]
        for kind in ("vs_open", "vs_limp"):
            busiest.append(
                max((c for c in answer["charts"] if c["kind"] == kind), key=lambda c: c["n"])
            )
        for chart in busiest:
            with self.subTest(chart=chart["id"]):
                compare = data(f"range_compare/{chart['id']}", hero="1")
                self.assertEqual((compare["n"], compare["ok"]), (chart["n"], chart["ok"]))
                self.assertEqual(compare["by_verdict"], chart["by_verdict"])
                self.assertEqual(listed(hero="1", chart=chart["id"])["total"], chart["n"])
                self.assertEqual(sum(c["n"] for c in compare["cells"]), compare["n"])
                self.assertEqual(
                    sum(d["n"] for d in compare["deviations"]), compare["n"] - compare["ok"]
                )
                self.assertEqual(set(compare["chart"]["acts"]), set(compare["chart"]["labels"]))
                for dev in compare["deviations"][:3]:
                    hands = listed(
                        hero="1", chart=chart["id"], cards=dev["cls"], hact=dev["raw_act"]
                    )
                    self.assertEqual(hands["total"], dev["n"])
                    self.assertAlmostEqual(hands["net_bb"], dev["net_bb"], places=1)

    def test_an_unknown_chart_is_not_found(self):
        for route in ("range_compare/open-BTN-7", "range_compare/"):
            with self.subTest(route=route):
                self.assertEqual(routes.get(DB, route, {})["status"], 404)
        # The id arrives URL-encoded.
        self.assertEqual(routes.get(DB, "range_compare/open%2DBTN%2D20", {})["status"], 200)


@dataclasses.dataclass
class _Hand:
    hand_id: str
    cls: str
    hact: str
    position: str = "BTN"
    pf_sit: str = "unopened"
    pf_vs_pos: str | None = None
    eff_stack_bb: float = 20.0
    net_bb: float = 1.0
    ev_bb: float = 1.0
    first: str = "raise"


class _FixtureDb:
    """Just what the range routes read: a few hands and a pack of one chart."""

    def __init__(self, hands, pack):
        self.view: Any = None
        self.hands = hands
        self.charts = pack

    def select(self, params, view=None):
        return list(self.hands)


class CompareFixtureTest(unittest.TestCase):
    def test_verdicts_cells_and_nearest_depth(self):
        acts: dict[str, tuple[str, ...]] = {c: ("F",) for c in class_strength()}
        acts.update({"AA": ("R",), "AKs": ("R",), "KQo": ("R", "F")})
        pack = ChartPack([Chart("open-BTN-20", "open", "BTN", None, 20, None, None, acts)], "test")
        hands = [
            _Hand("h1", "AA", "R"),
            _Hand("h2", "AA", "L", net_bb=-2.0),
            _Hand("h3", "AKs", "F", net_bb=-0.5, ev_bb=-0.5),
            _Hand("h4", "72o", "R", net_bb=1.5, eff_stack_bb=40.0),
            _Hand("h5", "72o", "R", net_bb=-3.0, ev_bb=-1.0),
            _Hand("h6", "KQo", "F", eff_stack_bb=12.0),
            _Hand("h7", "AA", "R", pf_sit="vs_open", pf_vs_pos="CO"),  # no chart for it
        ]
        db: Any = _FixtureDb(hands, pack)
        answer = ranges.range_compare(db, "open-BTN-20", {"lang": "en"})["data"]
        self.assertEqual((answer["n"], answer["ok"], answer["approx"]), (6, 2, 2))
        self.assertEqual(answer["by_verdict"], {"passive": 1, "tight": 1, "loose": 2})
        cells = {c["cls"]: c for c in answer["cells"]}
        self.assertEqual(
            cells["AA"],
            {
                "cls": "AA",
                "n": 2,
                "ok": 1,
                "acts": {"R": 1, "L": 1},
                "v": {"passive": 1},
                "net_bb": -1.0,
            },
        )
        self.assertEqual(cells["72o"]["v"], {"loose": 2})
        deviations = answer["deviations"]
        self.assertEqual(
            [(d["cls"], d["verdict"], d["n"]) for d in deviations],
            [("72o", "loose", 2), ("AA", "passive", 1), ("AKs", "tight", 1)],
        )
        first = deviations[0]
        self.assertEqual((first["net_bb"], first["ev_bb"], first["chart_act"]), (-1.5, 0.0, "F"))
        self.assertEqual(answer["chart"]["labels"]["KQo"], "Raise / Fold")
        self.assertEqual(
            set(answer["verdicts"]), {"loose", "tight", "passive", "aggressive", "size"}
        )
        self.assertEqual(
            ranges.range_compare(cast(Any, _FixtureDb(hands, pack)), "open-CO-20", {})["status"],
            404,
        )

    def test_charts_and_their_top_deviations(self):
        acts = {c: ("F",) for c in class_strength()}
        acts.update({"AA": ("R",), "AKs": ("R",)})
        pack = ChartPack([Chart("open-BTN-20", "open", "BTN", None, 20, None, None, acts)], "test")
        hands = [
            _Hand("h1", "AA", "R"),
            _Hand("h2", "AA", "L", net_bb=-2.0),
            _Hand("h3", "AKs", "F", net_bb=-0.5),
            _Hand("h4", "72o", "R", net_bb=1.5),
            _Hand("h5", "72o", "R", net_bb=-3.0),
            _Hand("h6", "AA", "R", pf_sit="vs_open", pf_vs_pos="CO"),  # no chart for it
        ]

        def charts(chosen):
            db: Any = _FixtureDb(chosen, pack)
            return ranges.range_charts(db, {"lang": "en"})["data"]

        for _ in range(2):  # the second time from the groups kept by the pack
            answer = charts(hands)
            self.assertEqual((answer["decisions"], answer["covered"]), (6, 5))
            (chart,) = answer["charts"]
            self.assertEqual((chart["n"], chart["ok"]), (5, 1))
            self.assertEqual(
                list(chart["by_verdict"].items()), [("passive", 1), ("tight", 1), ("loose", 2)]
            )
            self.assertEqual(
                [
                    (t["cls"], t["chart_act"], t["hero_act"], t["verdict"], t["n"], t["net_bb"])
                    for t in answer["top"]
                ],
                [
                    ("72o", "F", "R", "loose", 2, -1.5),
                    ("AA", "R", "L", "passive", 1, -2.0),
                    ("AKs", "R", "F", "tight", 1, -0.5),
                ],
            )
        # Another selection of the same hands counts only its own.
        answer = charts([hands[4], hands[1]])
        (chart,) = answer["charts"]
        self.assertEqual(
            (chart["n"], chart["ok"], chart["by_verdict"]), (2, 0, {"loose": 1, "passive": 1})
        )
        self.assertEqual(
            [(t["cls"], t["n"], t["net_bb"]) for t in answer["top"]],
            [("72o", 1, -3.0), ("AA", 1, -2.0)],
        )


class NoChartPackTest(unittest.TestCase):
    def test_without_a_pack(self):
        bare = copy.copy(DB)
        bare.charts = None
        answer = data("range_charts", db=bare, hero="2")
        self.assertEqual(
            (answer["available"], answer["charts"], answer["covered"], answer["top"]),
            (False, [], 0, []),
        )
        self.assertEqual(answer["decisions"], data("range_charts", hero="2")["decisions"])
        self.assertIn("F", answer["act_labels"])
        self.assertEqual(routes.get(bare, "range_compare/open-BTN-20", {})["status"], 404)
        self.assertEqual(data("hands", db=bare, size=1, chart="open-BTN-20")["total"], 0)
        self.assertEqual(data("range", db=bare, hero="2"), data("range", hero="2"))

    def test_the_scenario_has_no_pack(self):
        now = datetime(2026, 3, 11, 12, tzinfo=timezone.utc)
        self.assertFalse(scenarios.build("no_charts", now).chart_pack)
        self.assertTrue(scenarios.build("connected", now).chart_pack)
        self.assertIsNotNone(scenarios.build("no_charts", now).analysis)


if __name__ == "__main__":
    unittest.main()
