"""summary: totals, key statistics, the results graph, money and results by position,
stack depth and table size of the hands that pass the filters."""

from __future__ import annotations

from ..data.database import BadParam, Database
from ..data.plan import USD_RATES
from .answers import bad_params, ok
from .tournaments import per_entry

GRAPH_POINTS = 1000
STACK_BANDS = ((0, 10, "0-10"), (10, 15, "10-15"), (15, 25, "15-25"), (25, 40, "25-40"), (40, 60, "40-60"), (60, None, "60+"))
TABLE_BANDS = ((2, 2, "HU"), (3, 4, "3-4"), (5, 6, "5-6"), (7, 9, "7-9"))
POSITION_ORDER = ("UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN", "SB", "BB")


def _rate(count: int, base: int) -> dict:
    return {"v": round(100 * count / base, 1) if base else None, "n": base}


class _Group:
    __slots__ = ("hands", "net", "ev", "vpip", "pfr")

    def __init__(self):
        self.hands = 0
        self.net = 0.0
        self.ev = 0.0
        self.vpip = 0
        self.pfr = 0

    def add(self, h) -> None:
        self.hands += 1
        self.net += h.net_bb
        self.ev += h.ev_bb
        self.vpip += "vpip" in h.flags
        self.pfr += "pfr" in h.flags

    def row(self, key: str, full: bool) -> dict:
        stats = {"vpip": _rate(self.vpip, self.hands), "pfr": _rate(self.pfr, self.hands)}
        if full:
            stats["bb100"] = {"v": round(100 * self.net / self.hands, 2) if self.hands else None, "n": self.hands}
            stats["ev_bb100"] = {"v": round(100 * self.ev / self.hands, 2) if self.hands else None, "n": self.hands}
        return {"key": key, "hands": self.hands, "net_bb": round(self.net, 2), "ev_bb": round(self.ev, 2), "stats": stats}


def _stack_key(bb: float) -> str:
    for low, high, key in STACK_BANDS:
        if bb >= low and (high is None or bb < high):
            return key
    return STACK_BANDS[0][2]


def _table_key(players: int) -> str:
    for low, high, key in TABLE_BANDS:
        if low <= players <= high:
            return key
    return TABLE_BANDS[-1][2]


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
    net = ev = 0.0
    counts = dict.fromkeys(("vpip", "pfr", "three_bet", "three_bet_opp", "cbet", "cbet_opp"), 0)
    by_position: dict[str, _Group] = {}
    by_stack: dict[str, _Group] = {}
    by_table: dict[str, _Group] = {}
    step = max(1, n // GRAPH_POINTS)
    graph = []
    for i, h in enumerate(hands):
        net += h.net_bb
        ev += h.ev_bb
        flags = h.flags
        for name in counts:
            if name in flags:
                counts[name] += 1
        for groups, key in ((by_position, h.position), (by_stack, _stack_key(h.eff_stack_bb)), (by_table, _table_key(h.players))):
            group = groups.get(key)
            if group is None:
                group = groups[key] = _Group()
            group.add(h)
        if i % step == 0 or i == n - 1:
            graph.append({"t": h.played_at, "net": round(net, 2), "ev": round(ev, 2)})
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
            "leaks": [],
            "by_position": [by_position[p].row(p, False) for p in POSITION_ORDER if p in by_position],
            "by_stack": [by_stack[k].row(k, True) for _, _, k in STACK_BANDS if k in by_stack],
            "by_table": [by_table[k].row(k, True) for _, _, k in TABLE_BANDS if k in by_table],
        }
    )
