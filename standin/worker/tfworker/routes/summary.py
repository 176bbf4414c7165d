"""summary: totals, key statistics, the results graph, money, leaks and results by
position, stack depth and table size of the hands that pass the filters."""

from __future__ import annotations

from bisect import bisect_right
from collections import Counter
from functools import partial
from itertools import accumulate, repeat
from operator import attrgetter
from typing import Any

from ..data.database import BadParam, Database, View
from ..data.plan import USD_RATES
from .answers import bad_params, ok
from .leaks import language, leaks

GRAPH_POINTS = 1000
STACK_BANDS = (
    (0, 10, "0-10"),
    (10, 15, "10-15"),
    (15, 25, "15-25"),
    (25, 40, "25-40"),
    (40, 60, "40-60"),
    (60, None, "60+"),
)
TABLE_BANDS = ((2, 2, "HU"), (3, 4, "3-4"), (5, 6, "5-6"), (7, 9, "7-9"))
POSITION_ORDER = ("UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN", "SB", "BB")


def _rate(count: int, base: int) -> dict:
    return {"v": round(100 * count / base, 1) if base else None, "n": base}


STACK_BOUNDS = [low for low, _, _ in STACK_BANDS[1:]]
STACK_KEYS = [key for _, _, key in STACK_BANDS]
TABLE_KEYS = [key for _, _, key in TABLE_BANDS]
TABLE_PLACE = {n: k for k, (low, high, _) in enumerate(TABLE_BANDS) for n in range(low, high + 1)}
POSITION_PLACE = {p: k for k, p in enumerate(POSITION_ORDER)}


# Flags counted over all the hands.
SUMMARY_FLAGS = ("vpip", "pfr", "three_bet", "three_bet_opp", "cbet", "cbet_opp")


class _Group:
    """The hands of one position, stack depth or table size: how many, net, EV, VPIP and PFR."""

    __slots__ = ("hands", "net", "ev", "vpip", "pfr")

    def __init__(self, hands: int, net: float, ev: float, vpip: int, pfr: int) -> None:
        self.hands, self.net, self.ev, self.vpip, self.pfr = hands, net, ev, vpip, pfr


def _grouped(hands: list, flag_sets: list, nets: list, evs: list) -> tuple[dict[str, _Group], ...]:
    """The hands by position, by stack depth and by table size (the keys of groups with hands);
    in each group the results are added in time order."""
    keys = (POSITION_ORDER, STACK_KEYS, TABLE_KEYS)
    # Each hand's place in each of the three: the index of its key (past the positions for
    # another one; a table size outside the bands counts as the largest tables).
    places: tuple[list[Any], ...] = (
        list(
            map(POSITION_PLACE.get, map(attrgetter("position"), hands), repeat(len(POSITION_ORDER)))
        ),
        list(map(partial(bisect_right, STACK_BOUNDS), map(attrgetter("eff_stack_bb"), hands))),
        list(map(TABLE_PLACE.get, map(attrgetter("players"), hands), repeat(len(TABLE_KEYS) - 1))),
    )
    sums = [[0.0] * (len(k) + 1) for k in keys for _ in range(2)]
    pos_net, pos_ev, stack_net, stack_ev, table_net, table_ev = sums
    for p, s, t, net, ev in zip(*places, nets, evs):
        pos_net[p] += net
        pos_ev[p] += ev
        stack_net[s] += net
        stack_ev[s] += ev
        table_net[t] += net
        table_ev[t] += ev
    out = []
    for d, (names, place) in enumerate(zip(keys, places)):
        counts: dict[int, list] = {}
        for (k, flags), n in Counter(zip(place, flag_sets)).items():
            c = counts.setdefault(k, [0, 0, 0])
            c[0] += n
            c[1] += n if "vpip" in flags else 0
            c[2] += n if "pfr" in flags else 0
        net, ev = sums[2 * d], sums[2 * d + 1]
        out.append(
            {
                names[k]: _Group(c[0], net[k], ev[k], c[1], c[2])
                for k, c in counts.items()
                if k < len(names)
            }
        )
    return tuple(out)


def _group_row(key: str, group: _Group, full: bool) -> dict:
    n, net, ev = group.hands, group.net, group.ev
    stats = {"vpip": _rate(group.vpip, n), "pfr": _rate(group.pfr, n)}
    if full:
        stats["bb100"] = {"v": round(100 * net / n, 2) if n else None, "n": n}
        stats["ev_bb100"] = {"v": round(100 * ev / n, 2) if n else None, "n": n}
    return {"key": key, "hands": n, "net_bb": round(net, 2), "ev_bb": round(ev, 2), "stats": stats}


def _money(view: View, entries: dict) -> dict:
    paid = [view.entries[i] for i in entries if view.entries[i].has_money]
    cost = sum(e.cost / USD_RATES[e.currency] for e in paid)
    won = sum(e.prize / USD_RATES[e.currency] for e in paid)
    by_currency: dict[str, dict] = {}
    for e in paid:
        c = by_currency.setdefault(e.currency, {"entries": 0, "cost": 0.0, "won": 0.0})
        c["entries"] += 1
        c["cost"] += e.cost
        c["won"] += e.prize
    return {
        "entries": len(paid),
        "tournaments": len(entries),
        "usd": {
            "profit": round(won - cost, 2),
            "roi": round(100 * (won - cost) / cost, 1) if cost else None,
            "cost": round(cost, 2),
            "won": round(won, 2),
        },
        "by_currency": {
            code: {
                "entries": c["entries"],
                "profit": round(c["won"] - c["cost"], 2),
                "roi": round(100 * (c["won"] - c["cost"]) / c["cost"], 1) if c["cost"] else None,
            }
            for code, c in sorted(by_currency.items())
        },
    }


# The answers over every hand of the latest states of the set: [((view, language), answer)],
# newest first. A state is one view: an import or fetched results replace it.
_WHOLE_SET_KEPT = 4
_WHOLE_SET: list = []


def summary(db: Database, params: dict) -> dict:
    view = db.view
    try:
        hands = db.select(params, view)
    except BadParam as exc:
        return bad_params(str(exc))
    lang = language(params)
    if len(hands) != len(view.hands):
        return ok(_summary(db, view, hands, lang))
    # Filters that leave every hand (the summary's first look) give the same answer until
    # the state of the set changes: worked out once per state and language.
    for (seen, seen_lang), data in _WHOLE_SET:
        if seen is view and seen_lang == lang:
            return ok(data)
    data = _summary(db, view, hands, lang)
    _WHOLE_SET[:] = [((view, lang), data)] + _WHOLE_SET[: _WHOLE_SET_KEPT - 1]
    return ok(data)


def _summary(db: Database, view: View, hands: list, lang: str) -> dict:
    # The entries in the order first met.
    entries = dict.fromkeys(map(attrgetter("entry"), hands))
    n = len(hands)
    nets = list(map(attrgetter("net_bb"), hands))
    evs = list(map(attrgetter("ev_bb"), hands))
    flag_sets = list(map(attrgetter("flags"), hands))
    counts = dict.fromkeys(SUMMARY_FLAGS, 0)
    for flags, count in Counter(flag_sets).items():
        for name in SUMMARY_FLAGS:
            if name in flags:
                counts[name] += count
    by_position, by_stack, by_table = _grouped(hands, flag_sets, nets, evs)
    net, ev = sum(nets), sum(evs)
    # The running totals at most GRAPH_POINTS times, and at the last hand.
    step = max(1, n // GRAPH_POINTS)
    cumulative_net = list(accumulate(nets))
    cumulative_ev = list(accumulate(evs))
    points = list(range(0, n, step))
    if n and points[-1] != n - 1:
        points.append(n - 1)
    graph = [
        {
            "t": hands[i].played_at,
            "net": round(cumulative_net[i], 2),
            "ev": round(cumulative_ev[i], 2),
        }
        for i in points
    ]
    stats = {
        "bb100": {"v": round(100 * net / n, 2) if n else None, "n": n},
        "ev_bb100": {"v": round(100 * ev / n, 2) if n else None, "n": n},
        "vpip": _rate(counts["vpip"], n),
        "pfr": _rate(counts["pfr"], n),
        "three_bet": _rate(counts["three_bet"], counts["three_bet_opp"]),
        "cbet": _rate(counts["cbet"], counts["cbet_opp"]),
    }
    return {
        "hands": n,
        "tournaments": len(entries),
        "net_bb": round(net, 2),
        "ev_bb": round(ev, 2),
        "stats": stats,
        "graph": graph,
        "money": _money(view, entries),
        "leaks": leaks(hands, lang, lambda query: db.count_passing(hands, query, view)),
        "by_position": [
            _group_row(p, by_position[p], False) for p in POSITION_ORDER if p in by_position
        ],
        "by_stack": [_group_row(k, by_stack[k], True) for _, _, k in STACK_BANDS if k in by_stack],
        "by_table": [_group_row(k, by_table[k], True) for _, _, k in TABLE_BANDS if k in by_table],
    }
