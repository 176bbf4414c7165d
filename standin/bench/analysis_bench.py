"""Timings of the stand-in's analysis database: how long it takes to be ready, and each
route's median and slowest answer over the full demo set (the goals: ready within 3 s of
the worker's start, every route at most 50 ms median).

    python3 standin/bench/analysis_bench.py [rounds]
"""

from __future__ import annotations

import statistics
import sys
import tempfile
import time
from datetime import date
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "worker"))

from tfworker import routes  # noqa: E402
from tfworker.data.codec import PACKAGED_SET, read_set  # noqa: E402
from tfworker.data.database import Database  # noqa: E402
from tfworker.data.decision_index import decision_index, warm  # noqa: E402
from tfworker.data.player_notes import PlayerNoteStore  # noqa: E402
from tfworker.data.reviews import ReviewStore  # noqa: E402
from tfworker.data import aof_set  # noqa: E402
from tfworker.routes import aof, icm  # noqa: E402

LANG = {"lang": "en"}
CASES: list[tuple[str, dict]] = [
    ("meta", LANG),
    ("summary", LANG),
    ("summary", {**LANG, "hero": "1", "date_from": "2026-02-01"}),
    ("summary", {"lang": "vi", "hero": "2", "date_from": "2026-02-08"}),
    ("tournaments", {**LANG, "hero": "2"}),
    ("reports", LANG),
    ("reports", {**LANG, "hero": "1", "currency": "USD"}),
    ("icm", LANG),
    ("icm", {**LANG, "hero": "2", "date_from": "2026-01-01"}),
    ("hands", {**LANG, "sort": "time", "dir": "desc", "page": 1, "size": 50}),
    ("hands", {**LANG, "sort": "net", "dir": "asc", "page": 40, "size": 50}),
    ("hands", {**LANG, "result": "lost", "pot_min": "30", "sort": "net", "dir": "asc", "size": 50}),
    (
        "hands",
        {
            **LANG,
            "hero": "1",
            "stack_min": "10",
            "stack_max": "25",
            "flags": "showdown",
            "size": 50,
        },
    ),
    ("hands", {**LANG, "reviewed": "1", "size": 1}),
    ("hand_ids", {**LANG, "sort": "time", "dir": "desc"}),
    ("hand_ids", {**LANG, "allin": "1", "sort": "luck", "dir": "asc"}),
    ("range", LANG),
    ("range", {**LANG, "hero": "1", "pos": "BTN", "sit": "unopened"}),
    ("range_charts", LANG),
    ("range_charts", {**LANG, "hero": "2", "date_from": "2026-01-01"}),
    ("range_compare/open-UTG1-100", LANG),
    ("range_compare/vs_open-BB-CO-25", {**LANG, "hero": "1"}),
    ("tournaments", LANG),
    (
        "players",
        {**LANG, "min_hands": "10", "sort": "hands", "dir": "desc", "page": 1, "size": 100},
    ),
    ("players", {**LANG, "min_hands": "10", "sort": "vpip", "dir": "asc", "page": 3, "size": 100}),
    (
        "players",
        {**LANG, "min_hands": "30", "sort": "last_seen", "dir": "desc", "page": 1, "size": 500},
    ),
    ("players", {**LANG, "min_hands": "50", "type": "fish", "sort": "hands", "size": 3}),
    ("players", {**LANG, "q": "ka", "tag": "fish", "size": 100}),
    ("action_profit/matrix", {**LANG, "ap_street": "FLOP"}),
    ("action_profit/matrix", {**LANG, "ap_street": "PREFLOP", "ap_subject": "pool"}),
    ("action_profit/matrix", {**LANG, "ap_street": "PREFLOP", "ap_subject": "pool", "hero": "1"}),
    (
        "action_profit/matrix",
        {**LANG, "ap_street": "FLOP", "ap_subject": "pool", "ap_eff": "e20_35", "pos": "BB"},
    ),
    ("action_profit/summary", {**LANG, "ap_street": "FLOP"}),
    ("action_profit/summary", {**LANG, "ap_street": "PREFLOP", "ap_subject": "pool"}),
    (
        "action_profit/summary",
        {**LANG, "ap_street": "PREFLOP", "ap_subject": "pool", "ap_group": "position"},
    ),
    (
        "action_profit/summary",
        {**LANG, "ap_street": "PREFLOP", "ap_subject": "pool", "hero": "2", "ap_group": "eff"},
    ),
    (
        "action_profit/summary",
        {**LANG, "ap_street": "FLOP", "ap_subject": "pool", "ap_group": "strength"},
    ),
    (
        "action_profit/summary",
        {**LANG, "ap_street": "TURN", "ap_spot": "vs_barrel", "ap_group": "month"},
    ),
    (
        "action_profit/occurrences",
        {**LANG, "ap_street": "FLOP", "sort": "time", "dir": "desc", "page": 1, "size": 50},
    ),
    (
        "action_profit/occurrences",
        {
            **LANG,
            "ap_street": "PREFLOP",
            "ap_subject": "pool",
            "sort": "ap",
            "dir": "asc",
            "page": 3,
            "size": 50,
        },
    ),
]


def timed(fn) -> float:
    started = time.perf_counter()
    fn()
    return (time.perf_counter() - started) * 1000


def main() -> None:
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 30
    with tempfile.TemporaryDirectory() as tmp:
        started = time.perf_counter()
        data = read_set(PACKAGED_SET)
        assert data is not None, "the packaged set is missing or stale: run make_demo_set.py"
        db = Database(
            data,
            date.today(),
            ReviewStore(Path(tmp) / "reviews.json"),
            notes=PlayerNoteStore(Path(tmp) / "notes.json"),
        )
        print(f"ready: {len(db.view.hands)} hands in {time.perf_counter() - started:.2f} s")
        started = time.perf_counter()
        spots = icm.spot_index(db, db.view).spots
        print(
            f"icm spots: {len(spots)} worked out in {time.perf_counter() - started:.2f} s"
            " (once per state of the set)"
        )
        started = time.perf_counter()
        decision_index(db)
        took = time.perf_counter() - started
        print(f"decision index: every decision indexed in {took:.2f} s (once per state of the set)")
        started = time.perf_counter()
        warm(db).join()
        took = time.perf_counter() - started
        print(
            f"warming: whole-street Action Profit summaries in {took:.2f} s"
            " (in the background after the index)"
        )
        hand_ids = routes.get(db, "hand_ids", {})["data"]
        opponent = routes.get(db, "players", {"size": 1})["data"]["items"][0]["id"]
        cases: list[tuple[str, dict]] = CASES + [
            (f"hand/{hand_ids[k]}", LANG) for k in (0, len(hand_ids) // 2)
        ]
        cases += [(f"action_profit/hand/{hand_ids[k]}", LANG) for k in (0, len(hand_ids) // 2)]
        cases += [(f"player/{opponent}", LANG), (f"player/{opponent}/profile", {"lang": "vi"})]
        cases += [
            ("action_profit/matrix", {**LANG, "ap_street": street, "ap_subject": opponent})
            for street in ("PREFLOP", "RIVER")
        ]
        # The first round of a case is in its max: answers kept per state of the set are worked
        # out on the first question, except the whole-street summaries warmed above.
        print(f"{'route':<26} {'median ms':>10} {'max ms':>8}  params")
        for route, params in cases:
            times = [timed(lambda: routes.get(db, route, params)) for _ in range(rounds)]
            label = route
            for prefix, name in (
                ("hand/", "hand/<id>"),
                ("action_profit/hand/", "action_profit/hand/<id>"),
            ):
                if route.startswith(prefix):
                    label = name
            if route.startswith("player/"):
                label = "player/<id>" + ("/profile" if route.endswith("/profile") else "")
            shown = {k: v for k, v in params.items() if k != "lang"}
            print(f"{label:<26} {statistics.median(times):>10.2f} {max(times):>8.2f}  {shown}")
        review = f"hand/{hand_ids[3]}/review"
        times = [
            timed(lambda: routes.post(db, review, {"tags": ["review"], "note": str(i)}))
            for i in range(rounds)
        ]
        print(f"{'review post':<26} {statistics.median(times):>10.2f} {max(times):>8.2f}")
        note = f"player/{opponent}/note"
        times = [
            timed(lambda: routes.post(db, note, {"tags": ["reg"], "notes": str(i)}))
            for i in range(rounds)
        ]
        print(f"{'note post':<26} {statistics.median(times):>10.2f} {max(times):>8.2f}")
        started = time.perf_counter()
        store = aof_set.store(date.today())
        print(
            f"all-in or fold: {len(store.hands)} hands played"
            f" in {time.perf_counter() - started:.2f} s (on first use)"
        )
        aof_cases = [
            ("aof.summary", lambda: aof.summary(store, None, None, None)),
            ("aof.summary 1/2", lambda: aof.summary(store, "1/2", None, None)),
            ("aof.players", lambda: aof.players(store, None)),
        ]
        for label, call in aof_cases:
            times = [timed(call) for _ in range(rounds)]
            print(f"{label:<26} {statistics.median(times):>10.2f} {max(times):>8.2f}")


if __name__ == "__main__":
    main()
