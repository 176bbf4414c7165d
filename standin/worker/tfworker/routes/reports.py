"""reports: where the hero wins and loses preflop (the first decision by position and
situation, and against each opener), results by level, buy-in and tournament, postflop
play by position and the costliest starting hands, over the hands that pass the filters."""

from __future__ import annotations

from collections import Counter
from operator import attrgetter

from ..data.database import BadParam, Database
from ..data.generator import HeroHand
from .answers import bad_params, ok
from .summary import POSITION_ORDER
from .tally import LEVEL_GROUPS, Group, aggression, group_by, level_group, per_100, rate, roll_up

SITUATIONS = ("unopened", "limped", "vs_open", "vs_3bet", "vs_4bet")
# The hero's first preflop action (its letter) as the matrix counts it.
ACTION_OF_LETTER = {"R": "r", "3": "r", "J": "r", "C": "c", "L": "c", "X": "x", "F": "f"}
WORST_CLASSES = 15
RESULT_FLAGS = ("vpip", "pfr")
POSTFLOP_FLAGS = ("cbet", "cbet_opp", "fold_to_cbet", "fold_to_cbet_opp", "showdown")
LEVEL_OF = [level_group(level) for level in range(100)]


def _action_row(g: Group) -> dict:
    """The counts of the hero's first preflop action (its flags here are "act:" + letter,
    and "first:allin"), all-ins, won and EV."""
    row = {"n": g.hands, "r": 0, "c": 0, "x": 0, "f": 0}
    for letter, action in ACTION_OF_LETTER.items():
        row[action] += g.flags.get(letter, 0)
    row.update(allin=g.flags.get("allin", 0), net_bb=round(g.net_bb, 2), ev_bb=round(g.ev_bb, 2))
    return row


def _preflop_groups(hands: list[HeroHand]) -> dict:
    """(position, situation, opener, first action letter, all in) -> Group of the hands
    with a first preflop decision; the letter and the all-in are its flags."""
    decided = [h for h in hands if h.pf_sit is not None and h.hact is not None]
    keys = list(map(attrgetter("position", "pf_sit", "pf_vs_pos", "hact", "first"), decided))
    groups = group_by(decided, keys)
    for key, g in groups.items():
        g.flags[key[3]] = g.hands
        if key[4] == "allin":
            g.flags["allin"] = g.hands
    return groups


def _result_row(group: str, g: Group) -> dict:
    return {
        "grp": group,
        "hands": g.hands,
        "tournaments": g.entries,
        "net_bb": round(g.net_bb, 2),
        "ev_bb": round(g.ev_bb, 2),
        "bb100": per_100(g.net_bb, g.hands),
        "ev_bb100": per_100(g.ev_bb, g.hands),
        "vpip": rate(g.flags.get("vpip", 0), g.hands)["v"],
        "pfr": rate(g.flags.get("pfr", 0), g.hands)["v"],
    }


def _postflop_row(position: str, g: Group, af: dict) -> dict:
    flags = Counter(g.flags)
    return {
        "key": position,
        "hands": g.hands,
        "stats": {
            "cbet": rate(flags["cbet"], flags["cbet_opp"]),
            "fold_to_cbet": rate(flags["fold_to_cbet"], flags["fold_to_cbet_opp"]),
            "af": af,
            "wtsd": rate(flags["showdown"], g.hands),
            "wsd": rate(flags["won_at_showdown"], flags["showdown"]),
            "bb100": {"v": per_100(g.net_bb, g.hands), "n": g.hands},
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
    entries = {i: view.entries[i] for i in set(map(attrgetter("entry"), hands))}
    buyin_of = {i: buyin_group(e.currency, e.buyin) for i, e in entries.items()}
    preflop = _preflop_groups(hands)
    cells = roll_up(preflop, lambda k: k[:2])
    opens = roll_up(preflop, lambda k: (k[0], k[2]) if k[1] == "vs_open" and k[2] else None)
    # By entry and level first; levels, buy-ins and names are made of those.
    by_entry_level = group_by(hands, list(map(attrgetter("entry", "level"), hands)), RESULT_FLAGS, True)
    by_level = roll_up(by_entry_level, lambda k: LEVEL_OF[min(k[1], len(LEVEL_OF) - 1)])
    by_buyin = roll_up(by_entry_level, lambda k: buyin_of[k[0]])
    by_name = roll_up(by_entry_level, lambda k: entries[k[0]].name)
    flops = [h for h in hands if "saw_flop" in h.flags]
    by_flop_position = group_by(flops, [h.position for h in flops], POSTFLOP_FLAGS)
    won_at_showdown = Counter(h.position for h in flops if "showdown" in h.flags and "won" in h.flags)
    for position, g in by_flop_position.items():
        g.flags["won_at_showdown"] = won_at_showdown[position]
    by_class = group_by(hands, [h.cls for h in hands])

    matrix = [
        {"pos": pos, "sit": sit, **_action_row(cells[(pos, sit)])}
        for pos, sit in sorted(cells, key=lambda k: (_order(k[0], POSITION_ORDER), _order(k[1], SITUATIONS)))
    ]
    vs_open = []
    for pos, opener in sorted(opens, key=lambda k: (_order(k[0], POSITION_ORDER), _order(k[1], POSITION_ORDER))):
        row = _action_row(opens[(pos, opener)])
        vs_open.append({"pos": pos, "vs": opener, **{k: row[k] for k in ("n", "r", "c", "f", "allin", "net_bb")}})
    classes = [
        {"cls": cls, "net_bb": round(g.net_bb, 2), "ev_bb": round(g.ev_bb, 2), "n": g.hands}
        for cls, g in by_class.items()
        if g.net_bb < 0
    ]
    classes.sort(key=lambda row: (row["net_bb"], row["cls"]))
    return ok(
        {
            "hands": len(hands),
            "matrix": matrix,
            "vs_open": vs_open,
            "by_level": [_result_row(key, by_level[key]) for key, *_ in LEVEL_GROUPS if key in by_level],
            "by_buyin": [_result_row(key, by_buyin[key]) for key in sorted(by_buyin, key=_buyin_order)],
            "by_tournament_name": [
                _result_row(name, g) for name, g in sorted(by_name.items(), key=lambda kv: (-kv[1].hands, kv[0]))
            ],
            "postflop_by_position": [
                _postflop_row(p, by_flop_position[p], aggression([h for h in flops if h.position == p]))
                for p in POSITION_ORDER
                if p in by_flop_position
            ],
            "by_hand_class_worst": classes[:WORST_CLASSES],
        }
    )


def _buyin_order(key: str) -> tuple:
    currency, amount = key.split(" ")
    return (currency, float(amount))
