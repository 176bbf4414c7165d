"""action_profit/matrix, /summary, /occurrences and /hand/<id>: what each decision won or lost.

The decisions are those of the hands that pass the shared filters, taken by the subject:
the hero (default), the pool (every opponent) or one identified opponent (his id). The
street, the Action Profit filters and the selection (spot, action, line, position) narrow
them; matrix, summary and occurrences count the same decisions for the same parameters.

Confidence ranges are clustered by hand: decisions of one hand are not independent.
"""

from __future__ import annotations

import heapq
from collections import Counter
from operator import attrgetter
from typing import Any, Iterable
from urllib.parse import unquote

from ..data.database import SHARED_FILTERS, BadParam, Database
from ..data.decision_index import (
    BET_STREETS,
    DecisionIndex,
    HeroIndex,
    after_warming,
    decision_index,
    hand_decisions,
    hero_index,
)
from ..data.decisions import ACT_ORDER, SPOTS, Decision
from ..data.ids import decimal_id
from .answers import bad_params, not_found, ok
from .ap_stats import AP, Spread, clustered, interval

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
VERY_SMALL, SMALL = 30, 100
DEFAULT_PAGE_SIZE = 50
MAX_PAGE_SIZE = 500
# Up to this share (1 in n) of the decisions, an AP-ordered page is picked from a heap
# rather than a sort of them all.
PARTIAL_SORT_SHARE = 64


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
        if subject and subject != "pool" and subject != "hero" and decimal_id(subject) is None:
            raise BadParam("ap_subject")
        self.subject = subject or "hero"
        self.scope = {
            k: params[k] for k in SHARED_FILTERS + ("hero",) if params.get(k) not in (None, "")
        }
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

    def whole_cells(self) -> bool:
        """Every decision of the street counts (no filter or selection), for the hero or the
        pool."""
        return not self.tests and self.subject in ("hero", "pool")

    def decisions(self, index: HeroIndex) -> tuple[list[Decision], list]:
        """The decisions in time order, and the hands of the scope."""
        hands = self.db.select(self.scope)
        scoped = len(hands) != len(index.hands)
        street = self.street
        if self.subject == "hero" or self.subject == "pool":
            if not scoped:
                found = (index.hero_all if self.subject == "hero" else _whole(index).pool_all)[
                    street
                ]
            else:
                by_hand = (index.hero if self.subject == "hero" else _whole(index).pool)[street]
                found = []
                for h in hands:
                    ds = by_hand.get(h.order)
                    if ds:
                        found.extend(ds)
        else:
            own = _whole(index).player_decisions.get(int(self.subject), {}).get(street, [])
            if scoped:
                orders = {h.order for h in hands}
                found = [d for d in own if d.hand in orders]
            else:
                found = own
        for member, wanted in self.tests:
            found = [d for d in found if getattr(d, member) == wanted]
        return found, hands


def _whole(index: HeroIndex) -> DecisionIndex:
    """The whole index, which the questions of anyone but the hero are asked of."""
    assert isinstance(index, DecisionIndex), "the hero's part of the index asked of another"
    return index


def _matrix_by_hand(query: Query, index: HeroIndex) -> list[dict]:
    """The matrix from each hand's cell sums: one step per hand and cell instead of per decision."""
    by_hand = index.hand_cells[query.subject][query.street]
    hands = query.db.select(query.scope)
    entries: Iterable[tuple]
    if len(hands) == len(index.hands):
        entries = by_hand.values()
    else:
        entries = [by_hand[h.order] for h in hands if h.order in by_hand]
    acc: dict[int, list] = {}
    for cells in entries:
        for cell, n, total in cells[:-1]:
            a = acc.get(cell)
            if a is None:
                acc[cell] = [n, total, total * total, total * n, n * n, 1]
            else:
                a[0] += n
                a[1] += total
                a[2] += total * total
                a[3] += total * n
                a[4] += n * n
                a[5] += 1
    spots: dict[int, dict] = {}
    for code in sorted(acc):
        spots.setdefault(code // 8, {})[code % 8] = acc[code]
    out = []
    for spot, acts in spots.items():
        spot_n = sum(a[0] for a in acts.values())
        row = {}
        for act, (n, total, sum2, cross, count2, clusters) in acts.items():
            mean, lo, hi = clustered(n, total, sum2, cross, count2, clusters)
            row[ACT_ORDER[act]] = {
                "n": n,
                "freq": round(100 * n / spot_n, 1),
                "mean": _r(mean),
                "ci_lo": _r(lo),
                "ci_hi": _r(hi),
            }
        out.append({"spot": SPOTS[spot], "n": spot_n, "acts": row})
    return out


def _wanted(member: str, value: str):
    if member in ("all_in", "vs_allin"):
        return value not in ("0", "false")
    return value


def _r(value: float | None, digits: int = 2) -> float | None:
    return None if value is None else round(value, digits)


def _sample(n: int) -> str:
    return "very_small" if n < VERY_SMALL else "small" if n < SMALL else "ok"


def _group_row(key, ds: list[Decision]) -> dict:
    mean, lo, hi, aps, hands = interval(ds)
    spread = Spread(aps)
    return {
        "key": key,
        "n": len(ds),
        "hands": hands,
        "positive": round(100 * spread.positive / spread.n, 1),
        "mean": _r(mean),
        "ci_lo": _r(lo),
        "ci_hi": _r(hi),
        "median": _r(spread.percentile(0.5)),
        "p10": _r(spread.percentile(0.1)),
        "p90": _r(spread.percentile(0.9)),
        "sample": _sample(len(ds)),
    }


def _query(db: Database, params: dict, selection: bool) -> tuple[Query, HeroIndex]:
    """The query, and the index it is asked of: only the hero's part for his decisions (which
    a first start has before the whole index)."""
    query = Query(db, params, selection)
    return query, hero_index(db) if query.subject == "hero" else decision_index(db)


def matrix(db: Database, params: dict) -> dict:
    try:
        query, index = _query(db, params, selection=False)
        found = [] if query.whole_cells() else query.decisions(index)[0]
    except BadParam as exc:
        return bad_params(str(exc))
    if query.whole_cells():
        return ok(
            {
                "street": query.street,
                "subject": query.subject,
                "spots": _matrix_by_hand(query, index),
            }
        )
    cells: dict[int, list[Decision]] = {}
    for d in found:
        cell = cells.get(d.cell)
        if cell is None:
            cells[d.cell] = [d]
        else:
            cell.append(d)
    spots: dict[int, dict] = {}
    for code in sorted(cells):
        spots.setdefault(code // 8, {})[code % 8] = cells[code]
    out = []
    for spot, acts in spots.items():
        n = sum(len(ds) for ds in acts.values())
        row = {}
        for act, ds in acts.items():
            mean, lo, hi, _, _ = interval(ds)
            row[ACT_ORDER[act]] = {
                "n": len(ds),
                "freq": round(100 * len(ds) / n, 1),
                "mean": _r(mean),
                "ci_lo": _r(lo),
                "ci_hi": _r(hi),
            }
        out.append({"spot": SPOTS[spot], "n": n, "acts": row})
    return ok({"street": query.street, "subject": query.subject, "spots": out})


def _coverage(query: Query, index: HeroIndex, hands: list) -> dict:
    reasons: Counter = Counter()
    with_decisions: frozenset | set
    if query.subject == "hero":
        with_decisions = index.hero_hands
    elif query.subject == "pool":
        with_decisions = _whole(index).pool_hands
    else:
        own = _whole(index).player_decisions.get(int(query.subject), {})
        with_decisions = {d.hand for ds in own.values() for d in ds}
    valid = no_decisions = 0
    for h in hands:
        reason = index.excluded.get(h.order)
        if reason is not None:
            reasons[reason] += 1
        elif h.order in with_decisions:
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


def _total_by_hand(query: Query, index: HeroIndex, hands: list) -> dict:
    by_hand = index.hand_cells[query.subject][query.street]
    n = clusters = 0
    total = sum2 = cross = count2 = 0.0
    for h in hands:
        cells = by_hand.get(h.order)
        if not cells:
            continue
        _, hand_n, hand_total = cells[-1]
        n += hand_n
        total += hand_total
        sum2 += hand_total * hand_total
        cross += hand_total * hand_n
        count2 += hand_n * hand_n
        clusters += 1
    mean, lo, hi = clustered(n, total, sum2, cross, count2, clusters)
    return {"n": n, "hands": clusters, "mean": _r(mean), "ci_lo": _r(lo), "ci_hi": _r(hi)}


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
    # Every decision of a street of the whole set: the same groups until the set changes.
    whole = query.whole_cells() and len(hands) == len(index.hands)
    key = (query.subject, query.street, group)
    if whole and key in index.whole_street:
        total, rows = index.whole_street[key]
    else:
        total, rows = _summary_groups(index, query, found, hands, group, member)
        if whole:
            index.whole_street[key] = (total, rows)
    return ok(
        {
            "group": group,
            "total": total,
            "groups": rows,
            "status": _coverage(query, index, hands),
        }
    )


@after_warming
def _whole_streets(db: Database, index: DecisionIndex) -> None:
    """Works out the summary of every street of the whole set, for the hero and the pool, into
    the index (the pool's take longest, and a screen asks for them first)."""
    for subject in ("hero", "pool"):
        for street in BET_STREETS:
            if len(db.view.hands) != len(index.hands):
                return  # the set grew: the new state is warmed on its own
            summary(db, {"ap_street": street, "ap_subject": subject})


def _summary_groups(
    index: HeroIndex,
    query: Query,
    found: list[Decision],
    hands: list,
    group: str,
    member: str | None,
):
    groups: dict[Any, list[Decision]] = {}
    if member is None:
        for d in found:
            groups.setdefault(index.hands[d.hand].day[:7], []).append(d)
    else:
        value = attrgetter(member)
        for d in found:
            key = value(d)
            listed = groups.get(key)
            if listed is None:
                groups[key] = [d]
            else:
                listed.append(d)
        if member == "all_in":
            groups = {("1" if k else "0"): v for k, v in groups.items()}
    if member == "act":
        order = sorted(groups, key=lambda k: ACT_ORDER.index(k))
    elif member is None:
        order = sorted(groups)
    else:
        order = sorted(groups, key=lambda k: (-len(groups[k]), "" if k is None else str(k)))
    if found and query.whole_cells():
        total = _total_by_hand(query, index, hands)
    elif found:
        mean, lo, hi, _, hands_n = interval(found)
        total = {
            "n": len(found),
            "hands": hands_n,
            "mean": _r(mean),
            "ci_lo": _r(lo),
            "ci_hi": _r(hi),
        }
    else:
        total = {"n": 0, "hands": 0, "mean": None, "ci_lo": None, "ci_hi": None}
    return total, [_group_row(k, groups[k]) for k in order]


def _board(h, street: str) -> str:
    if street == "PREFLOP":
        return ""
    parts = (
        [h.flop]
        + ([h.turn] if street in ("TURN", "RIVER") else [])
        + ([h.river] if street == "RIVER" else [])
    )
    return " ".join(p for p in parts if p)


def _cards(index: HeroIndex, d: Decision) -> str | None:
    """The decision maker's cards: the hero's own, anyone else's only when he showed them."""
    if d.hero:
        return index.hands[d.hand].cards
    return _whole(index).shown.get(d.hand, {}).get(d.seat)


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
    elif page * size * PARTIAL_SORT_SHARE < len(found):
        # Only the first pages' worth of the list, in the same order as the sorted list's start.
        ordered = (heapq.nlargest if descending else heapq.nsmallest)(page * size, found, key=AP)
    else:
        ordered = sorted(found, key=AP, reverse=descending)
    window = ordered[(page - 1) * size : page * size]
    items = []
    for d in window:
        h = index.hands[d.hand]
        items.append(
            {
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
            }
        )
    return ok(
        {
            "items": items,
            "total": len(found),
            "hands": len({d.hand for d in found}),
            "page": page,
            "size": size,
        }
    )


def hand(db: Database, hand_id: str) -> dict:
    view = db.view
    h = view.by_id.get(hand_id)
    if h is None:
        return not_found()
    reason, found = hand_decisions(db, view, h)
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
        for d in found
    ]
    return ok({"id": hand_id, "state": "built", "reason": None, "decisions": decisions})


HAND_PREFIX = "action_profit/hand/"


def get_route(route: str):
    """The handler of action_profit/hand/<id> (the id URL-encoded), or None."""
    if not route.startswith(HAND_PREFIX):
        return None
    rest = route[len(HAND_PREFIX) :]
    if not rest or "/" in rest:
        return None
    hand_id = unquote(rest)
    return lambda db, params: hand(db, hand_id)
