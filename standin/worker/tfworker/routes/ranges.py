"""range, range_charts and range_compare/<chart id>: the hero's first preflop decisions by
starting hand, and how they compare with the installed reference charts."""

from __future__ import annotations

from collections import Counter
from operator import attrgetter
from urllib.parse import unquote

from ..data.chart_pack import LETTER_ORDER, VERDICT_KINDS, Chart, ChartPack
from ..data.database import BadParam, Database
from ..data.generator import HeroHand
from .answers import bad_params, not_found, ok
from .tally import action_index, action_row

COMPARE_PREFIX = "range_compare/"
TOP_DEVIATIONS = 50
ALL = "all"

ACT_LABELS = {
    "en": {
        "R": "Raise",
        "3": "3-bet",
        "J": "All-in",
        "C": "Call",
        "L": "Limp",
        "X": "Check",
        "F": "Fold",
    },
    "vi": {
        "R": "Raise",
        "3": "3-bet",
        "J": "All-in",
        "C": "Call",
        "L": "Limp",
        "X": "Check",
        "F": "Fold",
    },
}
VERDICT_TEXTS = {
    "en": {
        "loose": "Played a hand the chart folds",
        "tight": "Folded a hand the chart plays",
        "passive": "Called or limped where the chart raises",
        "aggressive": "Raised where the chart calls or checks",
        "size": "Raised with another size than the chart",
    },
    "vi": {
        "loose": "Chơi hand mà chart fold",
        "tight": "Fold hand mà chart chơi",
        "passive": "Call hoặc limp khi chart raise",
        "aggressive": "Raise khi chart call hoặc check",
        "size": "Raise khác cỡ so với chart",
    },
}
SOURCE_TEXTS = {
    "en": "Feltcompass demo charts, made by rule from a starting-hand ranking",
    "vi": "Chart mẫu của Feltcompass, dựng theo quy tắc từ bảng xếp hạng hand khởi đầu",
}


def _lang(params: dict) -> str:
    return "vi" if str(params.get("lang") or "") == "vi" else "en"


def _decisions(db: Database, params: dict, view) -> list[HeroHand]:
    """The hero's first preflop decisions among the hands that pass the filters."""
    return [h for h in db.select(params, view) if h.hact is not None and h.pf_sit is not None]


# -- range --


def range_cells(hands: list[HeroHand]) -> list[dict]:
    """One cell per starting-hand class with decisions: action counts, all-ins, won and EV."""
    cells: dict[str, list] = {}
    for h in hands:
        row = cells.get(h.cls)
        if row is None:
            row = cells[h.cls] = [0, 0.0, 0.0, 0, 0, 0, 0, 0]
        row[0] += 1
        row[1] += h.net_bb
        row[2] += h.ev_bb
        assert h.hact is not None  # only hands with a decision (_decisions)
        row[3 + action_index(h.hact)] += 1
        if h.first == "allin":
            row[7] += 1
    return [{"cls": cls, **action_row(row)} for cls, row in sorted(cells.items())]


def range_route(db: Database, params: dict) -> dict:
    query = dict(params)
    if str(query.get("sit") or "").strip() == ALL:
        query.pop("sit")
    try:
        hands = _decisions(db, query, db.view)
    except BadParam as exc:
        return bad_params(str(exc))
    return ok({"hands": len(hands), "cells": range_cells(hands)})


# -- charts --


def _chart_head(chart: Chart, pack: ChartPack) -> dict:
    reason = pack.suspect.get(chart.id)
    return {
        "id": chart.id,
        "kind": chart.kind,
        "hero": chart.hero,
        "vs": chart.vs,
        "depth": chart.depth,
        "depth_lo": chart.depth_lo,
        "depth_hi": chart.depth_hi,
        "suspect": reason is not None,
        "suspect_reason": reason,
    }


class _Tally:
    """Decisions met with one chart: counts, verdicts and the groups of deviations."""

    __slots__ = ("n", "ok", "approx", "by_verdict", "cells", "deviations")

    def __init__(self) -> None:
        self.n = self.ok = self.approx = 0
        self.by_verdict: dict[str, int] = {}
        self.cells: dict[str, list] = {}  # class -> [n, ok, {letter: n}, {kind: n}, net]
        self.deviations: dict[tuple, list] = {}  # (class, hero letter) -> [kind, n, net, ev]

    def add(self, h: HeroHand, approx: bool, kind: str | None) -> None:
        self.n += 1
        self.approx += approx
        cell = self.cells.get(h.cls)
        if cell is None:
            cell = self.cells[h.cls] = [0, 0, {}, {}, 0.0]
        cell[0] += 1
        cell[2][h.hact] = cell[2].get(h.hact, 0) + 1
        cell[4] += h.net_bb
        if kind is None:
            self.ok += 1
            cell[1] += 1
            return
        self.by_verdict[kind] = self.by_verdict.get(kind, 0) + 1
        cell[3][kind] = cell[3].get(kind, 0) + 1
        group = self.deviations.get((h.cls, h.hact))
        if group is None:
            self.deviations[(h.cls, h.hact)] = [kind, 1, h.net_bb, h.ev_bb]
        else:
            group[1] += 1
            group[2] += h.net_bb
            group[3] += h.ev_bb


def _deviation_rows(chart: Chart, tally: _Tally, labels: dict) -> list[dict]:
    rows = []
    for (cls, letter), (kind, n, net, ev) in tally.deviations.items():
        letters = chart.letters(cls)
        rows.append(
            {
                "cls": cls,
                "chart_act": letters[0],
                "hero_act": letter,
                "raw_act": letter,
                "verdict": kind,
                "n": n,
                "net_bb": round(net, 2),
                "ev_bb": round(ev, 2),
                "label": " / ".join(labels[x] for x in letters),
            }
        )
    rows.sort(key=lambda r: (-r["n"], r["net_bb"], r["cls"], r["hero_act"]))
    return rows


class _ChartCount:
    """Decisions met with one chart: counts, verdicts (in the order first met) and deviations."""

    __slots__ = ("n", "ok", "by_verdict", "deviations")

    def __init__(self) -> None:
        self.n = self.ok = 0
        self.by_verdict: dict[str, int] = {}
        self.deviations: list[tuple] = []  # (class, hero letter, verdict, n, net)


def _chart_counts(pack: ChartPack, hands: list[HeroHand]) -> tuple[dict[str, _ChartCount], int]:
    """Per chart id its counts, and how many of the decisions a chart covers. The decisions
    are counted by group (see ChartPack.decision_groups), their results added in time order."""
    numbers, groups = pack.decision_groups(hands)
    counts = Counter(numbers)
    # Each sum starts from -0.0, to which adding the first result gives exactly that result.
    nets = [-0.0] * len(groups)
    for number, net in zip(numbers, map(attrgetter("net_bb"), hands)):
        nets[number] += net
    by_chart: dict[str, _ChartCount] = {}
    for number, n in counts.items():
        if number == 0:
            continue
        chart_id, kind, cls, letter = groups[number]
        count = by_chart.get(chart_id)
        if count is None:
            count = by_chart[chart_id] = _ChartCount()
        count.n += n
        if kind is None:
            count.ok += n
        else:
            count.by_verdict[kind] = count.by_verdict.get(kind, 0) + n
            count.deviations.append((cls, letter, kind, n, round(nets[number], 2)))
    return by_chart, len(hands) - counts.get(0, 0)


def range_charts(db: Database, params: dict) -> dict:
    lang = _lang(params)
    try:
        hands = _decisions(db, params, db.view)
    except BadParam as exc:
        return bad_params(str(exc))
    labels = ACT_LABELS[lang]
    pack = db.charts
    if pack is None:
        return ok(
            {
                "available": False,
                "charts": [],
                "covered": 0,
                "decisions": len(hands),
                "top": [],
                "act_labels": labels,
            }
        )
    by_chart, covered = _chart_counts(pack, hands)
    charts, deviations = [], []
    empty = _ChartCount()
    for chart in pack.charts.values():
        count = by_chart.get(chart.id, empty)
        charts.append(
            {
                **_chart_head(chart, pack),
                "n": count.n,
                "ok": count.ok,
                "by_verdict": dict(count.by_verdict),
            }
        )
        deviations += [(chart, *row) for row in count.deviations]
    # The most frequent deviations, then the costliest; a deviation is one (chart, class, letter).
    deviations.sort(key=lambda d: (-d[4], d[5], d[0].id, d[1], d[2]))
    top = []
    for chart, cls, letter, kind, n, net in deviations[:TOP_DEVIATIONS]:
        head = {
            k: getattr(chart, k) for k in ("kind", "hero", "vs", "depth", "depth_lo", "depth_hi")
        }
        top.append(
            {
                "chart": chart.id,
                **head,
                "cls": cls,
                "chart_act": chart.letters(cls)[0],
                "hero_act": letter,
                "raw_act": letter,
                "verdict": kind,
                "n": n,
                "net_bb": net,
            }
        )
    return ok(
        {
            "available": True,
            "charts": charts,
            "covered": covered,
            "decisions": len(hands),
            "top": top,
            "act_labels": labels,
        }
    )


def _sorted_letters(counts: dict) -> dict:
    return {k: counts[k] for k in sorted(counts, key=LETTER_ORDER.index)}


def range_compare(db: Database, chart_id: str, params: dict) -> dict:
    pack = db.charts
    chart = pack.charts.get(chart_id) if pack is not None else None
    if pack is None or chart is None:
        return not_found()
    lang = _lang(params)
    labels = ACT_LABELS[lang]
    try:
        hands = [h for h in _decisions(db, params, db.view) if pack.chart_of(h) == chart_id]
    except BadParam as exc:
        return bad_params(str(exc))
    tally = _Tally()
    for h in hands:
        found = pack.match(h)
        assert found is not None  # every hand listed is of the chart
        tally.add(h, *found[1:])
    cells = [
        {
            "cls": cls,
            "n": n,
            "ok": good,
            "acts": _sorted_letters(acts),
            "v": dict(kinds),
            "net_bb": round(net, 2),
        }
        for cls, (n, good, acts, kinds, net) in sorted(tally.cells.items())
    ]
    return ok(
        {
            "chart": {
                **_chart_head(chart, pack),
                "n": tally.n,
                "ok": tally.ok,
                "by_verdict": dict(tally.by_verdict),
                "acts": {cls: list(letters) for cls, letters in chart.acts.items()},
                "labels": {
                    cls: " / ".join(labels[x] for x in letters)
                    for cls, letters in chart.acts.items()
                },
                "play_pct": chart.play_pct,
                "source": SOURCE_TEXTS[lang],
            },
            "act_labels": labels,
            "cells": cells,
            "verdicts": {k: VERDICT_TEXTS[lang][k] for k in VERDICT_KINDS},
            "by_verdict": dict(tally.by_verdict),
            "n": tally.n,
            "ok": tally.ok,
            "approx": tally.approx,
            "deviations": _deviation_rows(chart, tally, labels),
        }
    )


def get_route(route: str):
    """The handler of "range_compare/<chart id>" (the id URL-encoded), or None."""
    if not route.startswith(COMPARE_PREFIX):
        return None
    rest = route[len(COMPARE_PREFIX) :]
    if not rest or "/" in rest:
        return None
    chart_id = unquote(rest)
    return lambda db, params: range_compare(db, chart_id, params)
