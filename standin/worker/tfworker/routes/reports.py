"""reports: where the hero wins and loses preflop (the first decision by position and
situation, and against each opener), results by level, buy-in and tournament, postflop
play by position and the costliest starting hands, over the hands that pass the filters."""

from __future__ import annotations

from operator import attrgetter

from ..data.database import BadParam, Database
from ..data.generator import HeroHand
from .answers import bad_params, ok
from .summary import POSITION_ORDER
from .tally import (
    LEVEL_GROUPS,
    action_index,
    action_row,
    aggression,
    level_group,
    per_100,
    rate,
)

SITUATIONS = ("unopened", "limped", "vs_open", "vs_3bet", "vs_4bet")
WORST_CLASSES = 15
LEVEL_OF = [level_group(level) for level in range(100)]
POSTFLOP_FLAGS = ("cbet", "cbet_opp", "fold_to_cbet", "fold_to_cbet_opp", "showdown")

# Running totals are small lists: [hands, won, EV, then counts of their own].
N, NET, EV = 0, 1, 2


def _add(into: dict, key, row: list) -> None:
    """Adds a totals row into the row of `key`."""
    mine = into.get(key)
    if mine is None:
        into[key] = list(row)
    else:
        for k, v in enumerate(row):
            mine[k] += v


def _tally(hands: list[HeroHand]) -> tuple[dict, dict, dict, dict]:
    """One pass over the hands: totals by first preflop decision (position, situation,
    opener, action letter, first action), by entry and level (with VPIP and PFR and the
    entry), by starting-hand class, and by position for the hands that saw a flop (with
    the postflop flags and showdowns won)."""
    preflop: dict = {}
    levels: dict = {}
    classes: dict = {}
    flops: dict = {}
    decision = attrgetter("position", "pf_sit", "pf_vs_pos", "hact", "first")
    for h, key in zip(hands, map(decision, hands)):
        net, ev, flags = h.net_bb, h.ev_bb, h.flags
        if h.hact is not None and h.pf_sit is not None:
            row = preflop.get(key)
            if row is None:
                preflop[key] = [1, net, ev]
            else:
                row[0] += 1
                row[1] += net
                row[2] += ev
        key = (h.entry, h.level)
        row = levels.get(key)
        if row is None:
            row = levels[key] = [0, 0.0, 0.0, 0, 0]
        row[0] += 1
        row[1] += net
        row[2] += ev
        if "vpip" in flags:
            row[3] += 1
            if "pfr" in flags:
                row[4] += 1
        row = classes.get(h.cls)
        if row is None:
            classes[h.cls] = [1, net, ev]
        else:
            row[0] += 1
            row[1] += net
            row[2] += ev
        if "saw_flop" in flags:
            row = flops.get(h.position)
            if row is None:
                row = flops[h.position] = [0, 0.0, 0.0] + [0] * (len(POSTFLOP_FLAGS) + 1)
            row[0] += 1
            row[1] += net
            row[2] += ev
            for k, flag in enumerate(POSTFLOP_FLAGS, start=3):
                if flag in flags:
                    row[k] += 1
            if "showdown" in flags and "won" in flags:
                row[-1] += 1
    return preflop, levels, classes, flops


def _actions(preflop: dict, group) -> dict:
    """The preflop totals grouped by `group` of their key (None: left out), with the
    counts of each action and of all-ins."""
    out: dict = {}
    for key, (n, net, ev) in preflop.items():
        into = group(key)
        if into is None:
            continue
        counts = [0, 0, 0, 0]
        counts[action_index(key[3])] = n
        _add(out, into, [n, net, ev, *counts, n if key[4] == "allin" else 0])
    return out


def _result_rows(levels: dict, group) -> dict:
    """Entry-and-level totals grouped by `group` of the entry and level: [hands, won, EV,
    VPIP, PFR, {entries}]."""
    out: dict = {}
    for (entry, level), (n, net, ev, vpip, pfr) in levels.items():
        key = group(entry, level)
        mine = out.get(key)
        if mine is None:
            out[key] = [n, net, ev, vpip, pfr, {entry}]
        else:
            for k, v in enumerate((n, net, ev, vpip, pfr)):
                mine[k] += v
            mine[5].add(entry)
    return out


def _result_row(group: str, row: list) -> dict:
    n, net, ev, vpip, pfr, entries = row
    return {
        "grp": group,
        "hands": n,
        "tournaments": len(entries),
        "net_bb": round(net, 2),
        "ev_bb": round(ev, 2),
        "bb100": per_100(net, n),
        "ev_bb100": per_100(ev, n),
        "vpip": rate(vpip, n)["v"],
        "pfr": rate(pfr, n)["v"],
    }


def _postflop_row(position: str, row: list, af: dict) -> dict:
    n, net, _, cbet, cbet_opp, fold, fold_opp, showdown, won_showdown = row
    return {
        "key": position,
        "hands": n,
        "stats": {
            "cbet": rate(cbet, cbet_opp),
            "fold_to_cbet": rate(fold, fold_opp),
            "af": af,
            "wtsd": rate(showdown, n),
            "wsd": rate(won_showdown, showdown),
            "bb100": {"v": per_100(net, n), "n": n},
        },
    }


def _order(key: str, order: tuple) -> tuple:
    return (order.index(key), "") if key in order else (len(order), key)


def buyin_group(currency: str, buyin: float) -> str:
    """The buy-in group of an entry: its currency code and amount ("USD 5.4", "EUR 50.0")."""
    return f"{currency} {float(buyin)!r}"


def reports(db: Database, params: dict) -> dict:
    view = db.view
    try:
        hands = db.select(params, view)
    except BadParam as exc:
        return bad_params(str(exc))
    preflop, levels, classes, flops = _tally(hands)
    info = view.entries
    cells = _actions(preflop, lambda k: k[:2])
    opens = _actions(preflop, lambda k: (k[0], k[2]) if k[1] == "vs_open" and k[2] else None)
    by_level = _result_rows(levels, lambda entry, level: LEVEL_OF[min(level, len(LEVEL_OF) - 1)])
    by_buyin = _result_rows(
        levels, lambda entry, level: buyin_group(info[entry].currency, info[entry].buyin)
    )
    by_name = _result_rows(levels, lambda entry, level: info[entry].name)

    matrix = [
        {"pos": pos, "sit": sit, **action_row(cells[(pos, sit)])}
        for pos, sit in sorted(
            cells, key=lambda k: (_order(k[0], POSITION_ORDER), _order(k[1], SITUATIONS))
        )
    ]
    vs_open = []
    for pos, opener in sorted(
        opens, key=lambda k: (_order(k[0], POSITION_ORDER), _order(k[1], POSITION_ORDER))
    ):
        row = action_row(opens[(pos, opener)])
        vs_open.append(
            {
                "pos": pos,
                "vs": opener,
                **{k: row[k] for k in ("n", "r", "c", "f", "allin", "net_bb")},
            }
        )
    worst = [
        {"cls": cls, "net_bb": round(net, 2), "ev_bb": round(ev, 2), "n": n}
        for cls, (n, net, ev) in classes.items()
        if net < 0
    ]
    worst.sort(key=lambda row: (row["net_bb"], row["cls"]))
    flop_hands = [h for h in hands if "saw_flop" in h.flags] if flops else []
    return ok(
        {
            "hands": len(hands),
            "matrix": matrix,
            "vs_open": vs_open,
            "by_level": [
                _result_row(key, by_level[key]) for key, *_ in LEVEL_GROUPS if key in by_level
            ],
            "by_buyin": [
                _result_row(key, by_buyin[key]) for key in sorted(by_buyin, key=_buyin_order)
            ],
            "by_tournament_name": [
                _result_row(name, row)
                for name, row in sorted(by_name.items(), key=lambda kv: (-kv[1][0], kv[0]))
            ],
            "postflop_by_position": [
                _postflop_row(p, flops[p], aggression([h for h in flop_hands if h.position == p]))
                for p in POSITION_ORDER
                if p in flops
            ],
            "by_hand_class_worst": worst[:WORST_CLASSES],
        }
    )


def _buyin_order(key: str) -> tuple:
    currency, amount = key.split(" ")
    return (currency, float(amount))
