"""action_profit/matrix, /summary, /occurrences and /hand/<id>: what each decision won or lost.

The decisions are those of the hands that pass the shared filters, taken by the subject:
the hero (default), the pool (every opponent) or one identified opponent (his id). The
street, the Action Profit filters and the selection (spot, action, line, position) narrow
them; matrix, summary and occurrences count the same decisions for the same parameters.

Confidence ranges are clustered by hand: decisions of one hand are not independent.
"""

from __future__ import annotations

import math
from collections import Counter
from typing import Iterable
from urllib.parse import unquote

from ..data.database import SHARED_FILTERS, BadParam, Database
from ..data.decision_index import BET_STREETS, DecisionIndex, decision_index
from ..data.decisions import ACT_ORDER, PREFLOP_SPOTS, Decision
from .answers import bad_params, not_found, ok

POSTFLOP_SPOTS = (
    "cbet_opp", "barrel_opp", "donk_opp", "stab_opp", "vs_cbet", "vs_barrel", "vs_donk", "vs_stab",
    "vs_raise", "vs_bet_raise",
)
SPOT_ORDER = {s: k for k, s in enumerate(PREFLOP_SPOTS + POSTFLOP_SPOTS)}
LATER = ("FLOP", "TURN", "RIVER")
# Filter key -> (decision member, streets it applies to).
FILTERS = {
    "ap_pot": ("pot", LATER),
    "ap_rel": ("rel", LATER),
    "ap_players": ("players", LATER),
    "ap_eff": ("eff", BET_STREETS),
    "ap_strength": ("strength", BET_STREETS),
    "ap_size": ("size", BET_STREETS),
    "ap_suits": ("suits", LATER),
    "ap_paired": ("paired", LATER),
    "ap_high": ("high", LATER),
    "ap_conn": ("conn", LATER),
    "ap_change": ("change", ("TURN", "RIVER")),
    "ap_allin": ("all_in", BET_STREETS),
    "ap_vs_allin": ("vs_allin", BET_STREETS),
}
SELECTION = {"ap_spot": "spot", "ap_act": "act", "ap_tag": "tag", "pos": "position"}
# Group key -> (decision member, streets).
GROUPS = {
    "act": ("act", BET_STREETS),
    "tag": ("tag", BET_STREETS),
    "size": ("size", BET_STREETS),
    "strength": ("strength", BET_STREETS),
    "position": ("position", BET_STREETS),
    "rel_pos": ("rel", LATER),
    "pot_type": ("pot", LATER),
    "players": ("players", LATER),
    "eff": ("eff", BET_STREETS),
    "suits": ("suits", LATER),
    "high": ("high", LATER),
    "paired": ("paired", LATER),
    "change": ("change", ("TURN", "RIVER")),
    "allin": ("all_in", BET_STREETS),
    "month": (None, BET_STREETS),
}
Z95 = 1.96
VERY_SMALL, SMALL = 30, 100
DEFAULT_PAGE_SIZE = 50
MAX_PAGE_SIZE = 500


def _text(params: dict, key: str) -> str:
    value = params.get(key)
    return "" if value is None else str(value).strip()


class Query:
    """The decisions asked for, read from the route's parameters."""

    def __init__(self, db: Database, params: dict, selection: bool):
        self.street = _text(params, "ap_street").upper() or "FLOP"
        if self.street not in BET_STREETS:
            raise BadParam("ap_street")
        subject = _text(params, "ap_subject")
        if subject and subject != "pool" and subject != "hero" and not subject.isdigit():
            raise BadParam("ap_subject")
        self.subject = subject or "hero"
        self.scope = {k: params[k] for k in SHARED_FILTERS + ("hero",) if params.get(k) not in (None, "")}
        tests = []
        for key, (member, streets) in FILTERS.items():
            value = _text(params, key)
            if value and self.street in streets:
                tests.append((member, _wanted(member, value)))
        if selection:
            for key, member in SELECTION.items():
                value = _text(params, key)
                if value:
                    tests.append((member, value))
        elif _text(params, "pos"):
            tests.append(("position", _text(params, "pos")))
        self.tests = tests
        self.db = db

    def decisions(self, index: DecisionIndex) -> tuple[list[Decision], list]:
        """The decisions in time order, and the hands of the scope."""
        hands = self.db.select(self.scope)
        scoped = len(hands) != len(index.hands)
        street = self.street
        if self.subject in ("hero", "pool"):
            if not scoped:
                found = (index.hero_all if self.subject == "hero" else index.pool_all)[street]
            else:
                by_hand = (index.hero if self.subject == "hero" else index.pool)[street]
                found = []
                for h in hands:
                    ds = by_hand.get(h.order)
                    if ds:
                        found.extend(ds)
        else:
            own = index.player_decisions.get(int(self.subject), {}).get(street, [])
            if scoped:
                orders = {h.order for h in hands}
                found = [d for d in own if d.hand in orders]
            else:
                found = own
        for member, wanted in self.tests:
            found = [d for d in found if getattr(d, member) == wanted]
        return found, hands


def _wanted(member: str, value: str):
    if member in ("all_in", "vs_allin"):
        return value not in ("0", "false")
    return value


def _interval(aps: list[float], hands: list[int]) -> tuple[float, float | None, float | None]:
    """Mean and its 95% range, with the variance clustered by hand."""
    n = len(aps)
    mean = sum(aps) / n
    sums: dict[int, float] = {}
    for h, a in zip(hands, aps):
        sums[h] = sums.get(h, 0.0) + a
    counts = Counter(hands)
    g = len(sums)
    if g < 2:
        return mean, None, None
    spread = sum((s - mean * counts[h]) ** 2 for h, s in sums.items())
    se = math.sqrt(g / (g - 1) * spread) / n
    return mean, mean - Z95 * se, mean + Z95 * se


def _r(value: float | None, digits: int = 2) -> float | None:
    return None if value is None else round(value, digits)


def _sample(n: int) -> str:
    return "very_small" if n < VERY_SMALL else "small" if n < SMALL else "ok"


def _percentile(ordered: list[float], share: float) -> float:
    k = (len(ordered) - 1) * share
    lo = math.floor(k)
    hi = min(lo + 1, len(ordered) - 1)
    return ordered[lo] + (ordered[hi] - ordered[lo]) * (k - lo)


def _group_row(key, ds: list[Decision]) -> dict:
    aps = [d.ap_bb for d in ds]
    hands = [d.hand for d in ds]
    mean, lo, hi = _interval(aps, hands)
    ordered = sorted(aps)
    return {
        "key": key,
        "n": len(ds),
        "hands": len(set(hands)),
        "positive": round(100 * sum(1 for a in aps if a > 0) / len(aps), 1),
        "mean": _r(mean),
        "ci_lo": _r(lo),
        "ci_hi": _r(hi),
        "median": _r(_percentile(ordered, 0.5)),
        "p10": _r(_percentile(ordered, 0.1)),
        "p90": _r(_percentile(ordered, 0.9)),
        "sample": _sample(len(ds)),
    }


def _query(db: Database, params: dict, selection: bool) -> tuple[Query, DecisionIndex]:
    return Query(db, params, selection), decision_index(db)


def matrix(db: Database, params: dict) -> dict:
    try:
        query, index = _query(db, params, selection=False)
        found, _ = query.decisions(index)
    except BadParam as exc:
        return bad_params(str(exc))
    cells: dict[tuple[str, str], list[Decision]] = {}
    for d in found:
        key = (d.spot, d.act)
        cell = cells.get(key)
        if cell is None:
            cells[key] = [d]
        else:
            cell.append(d)
    spots: dict[str, dict] = {}
    for (spot, act), ds in cells.items():
        spots.setdefault(spot, {})[act] = ds
    out = []
    for spot in sorted(spots, key=lambda s: SPOT_ORDER.get(s, 99)):
        acts = spots[spot]
        n = sum(len(ds) for ds in acts.values())
        row = {}
        for act in ACT_ORDER:
            ds = acts.get(act)
            if not ds:
                continue
            mean, lo, hi = _interval([d.ap_bb for d in ds], [d.hand for d in ds])
            row[act] = {"n": len(ds), "freq": round(100 * len(ds) / n, 1), "mean": _r(mean), "ci_lo": _r(lo),
                        "ci_hi": _r(hi)}
        out.append({"spot": spot, "n": n, "acts": row})
    return ok({"street": query.street, "subject": query.subject, "spots": out})


def _coverage(query: Query, index: DecisionIndex, hands: list) -> dict:
    reasons: Counter = Counter()
    valid = no_decisions = 0
    for h in hands:
        reason = index.excluded.get(h.order)
        if reason is not None:
            reasons[reason] += 1
            continue
        ds = index.by_hand.get(h.order, ())
        if query.subject == "hero":
            mine = any(d.hero for d in ds)
        elif query.subject == "pool":
            mine = any(not d.hero for d in ds)
        else:
            player = int(query.subject)
            mine = any(d.player == player and d.mapped for d in ds)
        if mine:
            valid += 1
        else:
            no_decisions += 1
    return {
        "state": "built",
        "coverage": {
            "valid": valid,
            "excluded": sum(reasons.values()),
            "no_decisions": no_decisions,
            "not_built": 0,
            "reasons": dict(sorted(reasons.items())),
        },
    }


def summary(db: Database, params: dict) -> dict:
    try:
        query, index = _query(db, params, selection=True)
        group = _text(params, "ap_group") or "act"
        if group not in GROUPS:
            raise BadParam("ap_group")
        found, hands = query.decisions(index)
    except BadParam as exc:
        return bad_params(str(exc))
    member, streets = GROUPS[group]
    if query.street not in streets:
        group, member = "act", "act"
    groups: dict[object, list[Decision]] = {}
    for d in found:
        if member is None:
            key = index.hands[d.hand].day[:7]
        else:
            key = getattr(d, member)
            if member == "all_in":
                key = "1" if key else "0"
        groups.setdefault(key, []).append(d)
    if member == "act":
        order = sorted(groups, key=lambda k: ACT_ORDER.index(k))
    elif member is None:
        order = sorted(groups)
    else:
        order = sorted(groups, key=lambda k: (-len(groups[k]), "" if k is None else str(k)))
    if found:
        total = _group_row(None, found)
        total = {k: total[k] for k in ("n", "hands", "mean", "ci_lo", "ci_hi")}
    else:
        total = {"n": 0, "hands": 0, "mean": None, "ci_lo": None, "ci_hi": None}
    return ok({
        "group": group,
        "total": total,
        "groups": [_group_row(k, groups[k]) for k in order],
        "status": _coverage(query, index, hands),
    })


def _board(h, street: str) -> str:
    if street == "PREFLOP":
        return ""
    parts = [h.flop] + ([h.turn] if street in ("TURN", "RIVER") else []) + ([h.river] if street == "RIVER" else [])
    return " ".join(p for p in parts if p)


def _cards(index: DecisionIndex, d: Decision) -> str | None:
    h = index.hands[d.hand]
    if d.hero:
        return h.cards
    for s in index.player_seats.get(d.player, ()):
        if s.hand == d.hand:
            return s.cards
    return None


def occurrences(db: Database, params: dict) -> dict:
    try:
        query, index = _query(db, params, selection=True)
        sort = _text(params, "sort") or "time"
        if sort not in ("time", "ap"):
            raise BadParam("sort")
        page = int(_text(params, "page") or 1)
        size = int(_text(params, "size") or DEFAULT_PAGE_SIZE)
        if page < 1:
            raise BadParam("page")
        if size < 1:
            raise BadParam("size")
        found, _ = query.decisions(index)
    except BadParam as exc:
        return bad_params(str(exc))
    except ValueError:
        return bad_params("page" if not _text(params, "page").isdigit() else "size")
    size = min(size, MAX_PAGE_SIZE)
    descending = _text(params, "dir") != "asc"
    if sort == "time":
        ordered: Iterable[Decision] = reversed(found) if descending else found
        ordered = list(ordered)
    else:
        ordered = sorted(found, key=lambda d: d.ap_bb, reverse=descending)
    window = ordered[(page - 1) * size : page * size]
    items = []
    for d in window:
        h = index.hands[d.hand]
        items.append({
            "hand_id": h.hand_id,
            "seq": d.seq,
            "played_at": h.played_at,
            "tournament": db.view.entries[h.entry].name,
            "position": d.position,
            "cards": _cards(index, d),
            "board": _board(h, d.street),
            "act": d.act,
            "tag": d.tag,
            "size_bucket": d.size,
            "all_in": d.all_in,
            "spot": d.spot,
            "pot_bb": d.pot_bb,
            "ap_bb": d.ap_bb,
            "net_bb": d.net_bb,
        })
    return ok({
        "items": items,
        "total": len(found),
        "hands": len({d.hand for d in found}),
        "page": page,
        "size": size,
    })


def hand(db: Database, hand_id: str) -> dict:
    index = decision_index(db)
    h = db.view.by_id.get(hand_id)
    if h is None:
        return not_found()
    reason = index.excluded.get(h.order)
    if reason is not None:
        return ok({"id": hand_id, "state": "excluded", "reason": reason, "decisions": []})
    decisions = [
        {
            "seq": d.seq,
            "seat": d.seat,
            "street": d.street,
            "act": d.act,
            "tag": d.tag,
            "size_pct": d.size_pct,
            "spot": d.spot,
            "inv_before_bb": d.inv_before_bb,
            "inv_from_bb": d.inv_from_bb,
            "collected_bb": d.collected_bb,
            "ap_bb": d.ap_bb,
            "net_bb": d.net_bb,
            "is_hero": d.hero,
        }
        for d in index.by_hand.get(h.order, ())
    ]
    return ok({"id": hand_id, "state": "built", "reason": None, "decisions": decisions})


HAND_PREFIX = "action_profit/hand/"


def get_route(route: str):
    """The handler of action_profit/hand/<id> (the id URL-encoded), or None."""
    if not route.startswith(HAND_PREFIX):
        return None
    rest = route[len(HAND_PREFIX):]
    if not rest or "/" in rest:
        return None
    hand_id = unquote(rest)
    return lambda db, params: hand(db, hand_id)
