"""summary: totals, key statistics, the results graph, money, leaks and results by
position, stack depth and table size of the hands that pass the filters."""

from __future__ import annotations

from bisect import bisect_right
from itertools import accumulate

from ..data.database import BadParam, Database
from ..data.plan import USD_RATES
from .answers import bad_params, ok
from .leaks import language, leaks
from .tournaments import per_entry

GRAPH_POINTS = 1000
STACK_BANDS = ((0, 10, "0-10"), (10, 15, "10-15"), (15, 25, "15-25"), (25, 40, "25-40"), (40, 60, "40-60"), (60, None, "60+"))
TABLE_BANDS = ((2, 2, "HU"), (3, 4, "3-4"), (5, 6, "5-6"), (7, 9, "7-9"))
POSITION_ORDER = ("UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN", "SB", "BB")


def _rate(count: int, base: int) -> dict:
    return {"v": round(100 * count / base, 1) if base else None, "n": base}


STACK_BOUNDS = [low for low, _, _ in STACK_BANDS[1:]]
STACK_KEYS = [key for _, _, key in STACK_BANDS]
TABLE_KEY = {n: key for low, high, key in TABLE_BANDS for n in range(low, high + 1)}


# Flags counted over all the hands, and in every group of hands.
SUMMARY_FLAGS = ("vpip", "pfr", "three_bet", "three_bet_opp", "cbet", "cbet_opp")
HANDS, NET, EV, VPIP, PFR = range(5)


def _group_row(key: str, group: list, full: bool) -> dict:
    n, net, ev = group[HANDS], group[NET], group[EV]
    stats = {"vpip": _rate(group[VPIP], n), "pfr": _rate(group[PFR], n)}
    if full:
        stats["bb100"] = {"v": round(100 * net / n, 2) if n else None, "n": n}
        stats["ev_bb100"] = {"v": round(100 * ev / n, 2) if n else None, "n": n}
    return {"key": key, "hands": n, "net_bb": round(net, 2), "ev_bb": round(ev, 2), "stats": stats}


def _money(db: Database, entries: dict) -> dict:
    view = db.view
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


def summary(db: Database, params: dict) -> dict:
    try:
        hands = db.select(params)
    except BadParam as exc:
        return bad_params(str(exc))
    entries = per_entry(hands)
    n = len(hands)
    nets = [h.net_bb for h in hands]
    evs = [h.ev_bb for h in hands]
    # One pass over the hands: the flag counts, and per position, stack depth and table size
    # the hands, net, EV, VPIP and PFR counts of its group.
    counts = dict.fromkeys(SUMMARY_FLAGS, 0)
    by_position: dict[str, list] = {}
    by_stack: dict[str, list] = {}
    by_table: dict[str, list] = {}
    for h in hands:
        flags = h.flags
        for name in SUMMARY_FLAGS:
            if name in flags:
                counts[name] += 1
        vpip, pfr = "vpip" in flags, "pfr" in flags
        for groups, key in (
            (by_position, h.position),
            (by_stack, STACK_KEYS[bisect_right(STACK_BOUNDS, h.eff_stack_bb)]),
            (by_table, TABLE_KEY.get(h.players, "7-9")),
        ):
            group = groups.get(key)
            if group is None:
                group = groups[key] = [0, 0.0, 0.0, 0, 0]
            group[HANDS] += 1
            group[NET] += h.net_bb
            group[EV] += h.ev_bb
            group[VPIP] += vpip
            group[PFR] += pfr
    net, ev = sum(nets), sum(evs)
    # The running totals at most GRAPH_POINTS times, and at the last hand.
    step = max(1, n // GRAPH_POINTS)
    cumulative_net = list(accumulate(nets))
    cumulative_ev = list(accumulate(evs))
    points = list(range(0, n, step))
    if n and points[-1] != n - 1:
        points.append(n - 1)
    graph = [
        {"t": hands[i].played_at, "net": round(cumulative_net[i], 2), "ev": round(cumulative_ev[i], 2)} for i in points
    ]
    stats = {
        "bb100": {"v": round(100 * net / n, 2) if n else None, "n": n},
        "ev_bb100": {"v": round(100 * ev / n, 2) if n else None, "n": n},
        "vpip": _rate(counts["vpip"], n),
        "pfr": _rate(counts["pfr"], n),
        "three_bet": _rate(counts["three_bet"], counts["three_bet_opp"]),
        "cbet": _rate(counts["cbet"], counts["cbet_opp"]),
    }
    return ok(
        {
            "hands": n,
            "tournaments": len(entries),
            "net_bb": round(net, 2),
            "ev_bb": round(ev, 2),
            "stats": stats,
            "graph": graph,
            "money": _money(db, entries),
            "leaks": leaks(hands, language(params)),
            "by_position": [_group_row(p, by_position[p], False) for p in POSITION_ORDER if p in by_position],
            "by_stack": [_group_row(k, by_stack[k], True) for _, _, k in STACK_BANDS if k in by_stack],
            "by_table": [_group_row(k, by_table[k], True) for _, _, k in TABLE_BANDS if k in by_table],
        }
    )
