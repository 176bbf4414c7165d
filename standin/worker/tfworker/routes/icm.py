"""icm: the hero's heads-up push/fold decisions where the payouts change the math (the
bubble, in the money, the final table), each judged by ICM against the opponent's range.

A spot is worked out once per state of the set (see `spot_index`) and then only picked
by the filters. The same spot object is the `icm` member of the hand record.

The model:
- players left: as the entry's plan has them (the field thinning down to the hero's
  finish). At the final table the players left are the players at the table, exactly;
  before it the count is an estimate, and the players at other tables are taken at the
  field's average stack.
- money: the hero's prize equity by Malmuth-Harville over the stacks after each outcome
  (fold, steal, win or lose the all-in) and the remaining payouts, in US dollars.
- ranges: the opponent shoves or calls with a top share of hands by his effective stack,
  widened or narrowed by what he is seen to play when he is known (20 hands or more).
"""

from __future__ import annotations

import hashlib
import threading
from dataclasses import dataclass
from typing import Iterable

from ..data import icm as model
from ..data import shipped
from ..data.decision_index import after_warming
from ..data.database import BadParam, Database, View
from ..data.generator import HeroHand
from ..data.plan import USD_RATES, paid_places, payouts
from ..data.cards import cards_text, hand_class
from ..data.simulator import CALL, FOLD, PREFLOP, RAISE, SHOWS, VOLUNTARY, HandResult
from .answers import bad_params, ok

STAGES = ("bubble", "itm", "ft")
LIST_CAP = 500
# Push/fold territory: effective stacks up to this many big blinds.
MAX_SPOT_BB = 25.0
# Within this many equity points of the need, a decision is close either way.
CLOSE_POINTS = 2.0
# Known opponents are read from this many hands on (as on the hand page).
KNOWN_FROM_HANDS = 20
MISTAKE_CLASS = ("mistake", "icm_mistake", "too_tight")

# Standard shares of all hands (per cent) by the stack in big blinds, interpolated.
CALL_RANGE = ((2, 60.0), (5, 40.0), (8, 28.0), (10, 22.0), (15, 15.0), (20, 11.0), (25, 9.0))
SHOVE_RANGE = ((2, 80.0), (5, 55.0), (8, 40.0), (10, 33.0), (15, 22.0), (20, 15.0), (25, 11.0))
OPEN_RANGE = {
    "UTG": 12.0,
    "UTG1": 13.0,
    "UTG2": 14.0,
    "LJ": 16.0,
    "HJ": 19.0,
    "CO": 25.0,
    "BTN": 40.0,
    "SB": 35.0,
    "BB": 30.0,
}
AVERAGE_VPIP = 25.0


def _interpolate(table, x: float) -> float:
    if x <= table[0][0]:
        return table[0][1]
    for (x0, y0), (x1, y1) in zip(table, table[1:]):
        if x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return table[-1][1]


# -- the stage --


def stage_of(left: int, paid: int, max_seats: int) -> str | None:
    if left <= max_seats:
        return "ft"
    if left <= paid:
        return "itm"
    if left <= paid + max(max_seats, paid // 10):
        return "bubble"
    return None


# -- one decision --


@dataclass
class Decision:
    action: str
    villain: int  # seat index
    behind: list[int]  # seats still to act after the hero (first-in decisions)
    before: list[int]  # chips each seat had put in before the hero's decision
    multiway: bool
    called: bool  # the hero went all in and the opponent called (or had shoved)


def read_decision(r: HandResult, hero: int) -> Decision | None:
    """The hero's push/fold decision in a hand, or None when it has none."""
    n = len(r.players)
    before = [0] * n
    first_at = None
    acted: list = []
    for k, a in enumerate(r.actions):
        if a.street != PREFLOP:
            break
        if a.seat == hero and a.kind in VOLUNTARY:
            first_at = k
            break
        before[a.seat] += a.contribution
        if a.kind in VOLUNTARY:
            acted.append(a)
    if first_at is None:
        return None
    mine = r.actions[first_at]
    raises = [a for a in acted if a.kind == RAISE]
    calls = [a for a in acted if a.kind == CALL]
    later = [
        a
        for a in r.actions[first_at + 1 :]
        if a.street == PREFLOP and a.kind in VOLUNTARY and a.seat != hero
    ]
    joined = {a.seat for a in later if a.kind in (CALL, RAISE)}
    if not raises and not calls:
        behind = list(dict.fromkeys(a.seat for a in later))
        if mine.kind == RAISE and mine.all_in:
            action = "shove"
        elif mine.kind == FOLD:
            action = "fold_first_in"
        else:
            return None
        if not behind:
            return None
        if action == "shove" and joined:
            villain = next(a.seat for a in later if a.kind in (CALL, RAISE))
        else:
            villain = max(behind, key=lambda s: (r.stacks[s] - before[s], -behind.index(s)))
        shoved = action == "shove"
        return Decision(
            action, villain, behind, before, shoved and len(joined) > 1, shoved and bool(joined)
        )
    if len(raises) == 1 and not calls:
        opener = raises[0]
        if opener.all_in:
            if mine.kind in (CALL, RAISE):
                return Decision("call", opener.seat, [], before, bool(joined), True)
            if mine.kind == FOLD:
                return Decision("fold_vs_shove", opener.seat, [], before, False, False)
            return None
        if mine.kind == RAISE and mine.all_in:
            return Decision(
                "reshove",
                opener.seat,
                [],
                before,
                bool(joined - {opener.seat}),
                opener.seat in joined,
            )
    return None


# -- judging a decision --


@dataclass(frozen=True)
class Table:
    """What ICM needs of a tournament at one hand."""

    pays: tuple[float, ...]  # USD, place 1 first, the places still to be paid
    left: int
    others: int  # players at other tables
    other_stack: float


def _prize_equity(table: Table, stacks: list[float], hero: int) -> float:
    """The hero's prize equity (USD) over the table's stacks after an outcome."""
    if stacks[hero] <= 0:
        # Busted now: the place of the players left.
        return table.pays[table.left - 1] if table.left <= len(table.pays) else 0.0
    if table.others == 0:
        return model.harville_equities(stacks, table.pays)[hero]
    rivals = [s for k, s in enumerate(stacks) if k != hero]
    return model.harville_equity(stacks[hero], rivals, table.pays, table.others, table.other_stack)


def _need(fold: float, steal: float, fold_equity: float, win: float, lose: float) -> float | None:
    """The equity (per cent) when called at which going all in is worth as much as folding."""
    if win <= lose:
        return None
    if fold_equity >= 1:
        return 0.0
    called = (fold - fold_equity * steal) / (1 - fold_equity)
    return max(0.0, min(100.0, 100 * (called - lose) / (win - lose)))


def _range_share(kind: str, stack_bb: float, known: dict | None) -> tuple[float, bool]:
    """(per cent of hands, adjusted to the player) a player shoves or calls with."""
    pct = _interpolate(SHOVE_RANGE if kind == "shove" else CALL_RANGE, stack_bb)
    if known is None:
        return pct, False
    factor = max(0.6, min(1.8, known["vpip"] / AVERAGE_VPIP))
    return max(1.0, min(100.0, pct * factor)), True


def _known(view: View, player_id: int, mapped: bool) -> dict | None:
    if not mapped:
        return None
    counts = view.opponents.get(player_id)
    if not counts or counts[0] < KNOWN_FROM_HANDS:
        return None
    return {"vpip": 100 * counts[1] / counts[0]}


def _verdict(acted: bool, equity: float, chip: float | None, icm_need: float) -> str:
    if not acted:
        return (
            "too_tight"
            if equity > icm_need + CLOSE_POINTS
            else "marginal"
            if equity > icm_need - CLOSE_POINTS
            else "good"
        )
    if equity >= icm_need + CLOSE_POINTS:
        return "good"
    if equity > icm_need - CLOSE_POINTS:
        return "marginal"
    if chip is not None and equity >= chip:
        return "icm_mistake"
    return "mistake"


def judge(
    r: HandResult, hero: int, d: Decision, table: Table, known: dict[int, dict | None]
) -> dict:
    """Every number of one spot (without the hand's own texts)."""
    bb = r.bb
    start = [float(s) for s in r.stacks]
    before = d.before
    pot = float(sum(before))
    v = d.villain
    hero_stack = start[hero]
    calling = d.action in ("call", "fold_vs_shove")
    e = min(hero_stack, start[v])
    # Chips in the pot that belong to neither of the two.
    dead = pot - before[hero] - before[v]

    after = [s - c for s, c in zip(start, before)]  # everyone's chips behind once the hero decides

    def outcome(
        winner: int | None, hero_in: float, villain_in: float, pot_total: float
    ) -> list[float]:
        stacks = list(after)
        stacks[hero] = hero_stack - hero_in
        stacks[v] = start[v] - villain_in
        if winner is not None:
            stacks[winner] += pot_total
        return stacks

    # All in and called: each risks e in all (what he had put in included).
    showdown_pot = 2 * e + dead
    win = outcome(hero, e, e, showdown_pot)
    lose = outcome(v, e, e, showdown_pot)
    if calling:
        # Folding leaves the pot (the shove included) to the shover.
        fold = outcome(v, before[hero], start[v], pot)
        steal = fold
        fold_equity = 0.0
    else:
        steal = outcome(hero, before[hero], before[v], pot)
        # Folding first in: the big blind takes what is in; after an open, the opener.
        taker = (
            v
            if d.action == "reshove"
            else next((k for k, p in enumerate(r.positions) if p == "BB"), v)
        )
        fold = list(after)
        fold[hero] = hero_stack - before[hero]
        fold[taker] += pot
        fold_equity = 1.0
        if d.action == "reshove":
            opener_stack_bb = start[v] / bb
            call_pct, _ = _range_share("call", min(opener_stack_bb, hero_stack / bb), known.get(v))
            fold_equity = max(0.0, 1 - call_pct / OPEN_RANGE.get(r.positions[v], 25.0))
        else:
            for s in d.behind:
                call_pct, _ = _range_share("call", min(start[s], hero_stack) / bb, known.get(s))
                fold_equity *= 1 - call_pct / 100

    # The opponent's range and the hero's equity against it.
    kind = "shove" if calling else "call"
    pct, by_player = _range_share(kind, min(start[v], hero_stack) / bb, known.get(v))
    count = model.top_count(pct)
    hero_class = hand_class(*r.holes[hero])
    equity = 100 * model.equity_vs_top(hero_class, count)

    money = {
        name: _prize_equity(table, stacks, hero)
        for name, stacks in (("win", win), ("lose", lose), ("fold", fold), ("steal", steal))
    }
    chips = {"win": win[hero], "lose": lose[hero], "fold": fold[hero], "steal": steal[hero]}
    icm_need = _need(money["fold"], money["steal"], fold_equity, money["win"], money["lose"])
    chip_need = _need(chips["fold"], chips["steal"], fold_equity, chips["win"], chips["lose"])
    if icm_need is None:
        icm_need = chip_need if chip_need is not None else 100.0
    q = equity / 100
    ev_action = fold_equity * money["steal"] + (1 - fold_equity) * (
        q * money["win"] + (1 - q) * money["lose"]
    )
    ev_fold = money["fold"]
    acted = d.action in ("shove", "call", "reshove")
    verdict = _verdict(acted, equity, chip_need, icm_need)
    loss = max(0.0, ev_fold - ev_action) if acted else max(0.0, ev_action - ev_fold)
    best = ("call" if calling else "shove") if ev_action > ev_fold else "fold"
    # Next time: every class that has the equity the spot needs.
    threshold = [
        c for c in model.strength_order() if 100 * model.equity_vs_top(c, count) >= icm_need
    ]
    spot = {
        "action": d.action,
        "hero_stack_bb": round(hero_stack / bb, 1),
        "eff_stack_bb": round(e / bb, 1),
        "equity": round(equity, 1),
        "req_equity_chip": None if chip_need is None else round(chip_need, 1),
        "req_equity_icm": round(icm_need, 1),
        "risk_premium": None if chip_need is None else round(icm_need - chip_need, 1),
        "ev_action_usd": round(ev_action, 2),
        "ev_fold_usd": round(ev_fold, 2),
        "ev_loss_usd": round(loss, 2),
        "verdict": verdict,
        "best_action": best,
        "fold_equity": None if calling else round(100 * fold_equity, 1),
        "villain_range_kind": kind,
        "villain_range_pct": round(model.range_pct(count), 1),
        "villain_range_text": model.range_text(model.strength_order()[:count]),
        "range_source": "player" if by_player else "standard",
        "threshold_range": model.range_text(threshold),
        "threshold_pct": round(model.share_pct(threshold), 1),
    }
    return spot


# -- the spots of the whole set --


@dataclass(frozen=True)
class SpotIndex:
    spots: dict  # hand id -> spot object
    multiway: frozenset  # hands whose all-in had more than two players


def _candidate(h: HeroHand) -> bool:
    return h.pf_sit in ("unopened", "vs_open") and h.first in ("allin", "fold", "call", "raise")


def _tables(db: Database, view: View, h: HeroHand) -> tuple[Table, str, bool] | None:
    """The tournament as it stood at the hand: (its ICM table, stage, players left exact)."""
    info = view.entries[h.entry]
    if not info.has_money:
        return None
    plan = db.plan_of(h.entry)
    tpl = plan.tpl
    paid = paid_places(plan.field)
    if paid < 2:
        return None  # winner takes all: ICM is the chip count
    # Never fewer than the players at the table, and two at the end of a won entry.
    left = max(2, h.players, plan.players_left(view.where[h.hand_id]))
    stage = stage_of(left, paid, tpl.max_seats)
    if stage is None:
        return None
    exact = stage == "ft"
    if exact:
        left = h.players
    rate = USD_RATES[info.currency]
    pool_buyin = tpl.buyin * (0.5 if tpl.bounty else 1.0)
    pays = tuple(p / rate for p in payouts(plan.field, pool_buyin)[:left])
    others = 0 if exact else max(0, left - h.players)
    other_stack = plan.field * tpl.start_stack / left
    return Table(pays, left, others, other_stack), stage, exact


def _spot_of(db: Database, view: View, h: HeroHand):
    """(spot, multiway) for one hand; spot None when the hand has none."""
    if not _candidate(h):
        return None, False
    found = _tables(db, view, h)
    if found is None:
        return None, False
    table, stage, exact = found
    played = db.played_hand(h, view)
    r = played.result
    hero = next(k for k, p in enumerate(r.players) if p.is_hero)
    d = read_decision(r, hero)
    if d is None:
        return None, False
    e = min(r.stacks[hero], r.stacks[d.villain])
    if e / r.bb > MAX_SPOT_BB:
        return None, False
    if d.multiway:
        return None, True
    known = {
        k: _known(view, p.player_id, k not in played.unmapped)
        for k, p in enumerate(r.players)
        if k != hero
    }
    shown = any(a.kind == SHOWS and a.seat == d.villain for a in r.actions)
    spot = judge(r, hero, d, table, known)
    info = view.entries[h.entry]
    villain_mapped = d.villain not in played.unmapped
    result = None
    if d.action in ("shove", "call", "reshove"):
        if not d.called:
            result = "uncalled"
        elif r.won[hero] > 0 and r.won[d.villain] > 0:
            result = "split"
        elif h.net_bb > 0:
            result = "won"
        else:
            result = "lost"
    spot.update(
        hand_id=h.hand_id,
        played_at=h.played_at,
        tournament=info.name,
        source_id=info.source_id,
        currency=info.currency,
        hero_cards=h.cards,
        villain_cards=cards_text(r.holes[d.villain]) if shown else None,
        villain=r.players[d.villain].nickname if villain_mapped else None,
        stage=stage,
        players_left=table.left,
        paid=paid_places(db.plan_of(h.entry).field),
        players_left_exact=exact,
        actual_equity=None
        if h.equity is None or result in (None, "uncalled")
        else round(100 * h.equity, 1),
        actual_result=result,
    )
    return spot, False


# The spots of the latest states of the set: [(view, SpotIndex)], newest first.
_INDEX: list = []
_INDEX_KEPT = 2
_INDEX_LOCK = threading.Lock()
# What a spot is worked out from, besides the state of the set.
SPOT_SOURCES = tuple(
    f"data/{name}"
    for name in (
        "icm.py", "plan.py", "database.py", "codec.py", "generator.py", "simulator.py", "cards.py",
        "equity.py", "preflop_hu.txt", "demo_ranking.txt",
    )
) + ("routes/icm.py",)  # fmt: skip
# Members of a spot taken from the hand and its entry as this state of the set has them.
HAND_MEMBERS = ("played_at", "tournament", "source_id", "currency", "hero_cards")


def spots_key(view: View, set_digest: str) -> str:
    """The key of the spots of this state of the set (of the stored set `set_digest`): its
    hands, its entries with results and the code that judges them."""
    money = sorted(i for i, e in view.entries.items() if e.has_money)
    hands = hashlib.sha256("\0".join(h.hand_id for h in view.hands).encode()).hexdigest()
    return shipped.source_key(SPOT_SOURCES, set_digest, hands, money)


def spots_payload(index: SpotIndex) -> dict:
    """The spots as shipped (`shipped_spots` reads them back)."""
    spots = {
        hand_id: {k: v for k, v in spot.items() if k not in HAND_MEMBERS}
        for hand_id, spot in index.spots.items()
    }
    return {"spots": spots, "multiway": sorted(index.multiway)}


def _shipped_index(db: Database, view: View) -> SpotIndex | None:
    """The spots of this state of the set when those shipped with the set are its own."""
    digest = shipped.digest_of(db)
    if digest is None:
        return None
    payload = shipped.read_json(shipped.ICM_FILE, spots_key(view, digest))
    if not isinstance(payload, dict):
        return None
    spots = {}
    for hand_id, spot in payload["spots"].items():
        h = view.by_id[hand_id]
        info = view.entries[h.entry]
        spots[hand_id] = {
            **spot,
            "played_at": h.played_at,
            "tournament": info.name,
            "source_id": info.source_id,
            "currency": info.currency,
            "hero_cards": h.cards,
        }
    return SpotIndex(spots, frozenset(payload["multiway"]))


def build_spot_index(db: Database, view: View) -> SpotIndex:
    """The spots of this state of the set, worked out hand by hand."""
    spots = {}
    multiway = set()
    for h in view.hands:
        spot, skipped = _spot_of(db, view, h)
        if spot is not None:
            spots[h.hand_id] = spot
        elif skipped:
            multiway.add(h.hand_id)
    return SpotIndex(spots, frozenset(multiway))


def spot_index(db: Database, view: View) -> SpotIndex:
    """The spots of this state of the set, made on the first call (others wait for it)."""
    with _INDEX_LOCK:
        for seen, index in _INDEX:
            if seen is view:
                return index
        index = _shipped_index(db, view) or build_spot_index(db, view)
        _INDEX[:] = [(view, index)] + _INDEX[: _INDEX_KEPT - 1]
        return index


@after_warming
def _warm_spots(db: Database, index) -> None:
    """The spots of each new state of the set, worked out in the background."""
    spot_index(db, db.view)


def hand_spot(db: Database, view: View, hand_id: str) -> dict | None:
    """The ICM spot of one hand (the hand record's `icm`), or None. Worked out on its own
    while the spots of the whole set are not (yet) at hand."""
    for seen, index in _INDEX:
        if seen is view:
            return index.spots.get(hand_id)
    h = view.by_id.get(hand_id)
    return None if h is None else _spot_of(db, view, h)[0]


# -- the route --


def _order_key(spot: dict):
    verdict = spot["verdict"]
    rank = 0 if verdict in MISTAKE_CLASS else 1 if verdict == "marginal" else 2
    return (rank, -spot["ev_loss_usd"])


def _stage_summary(spots: Iterable[dict]) -> dict:
    out = {
        s: {"spots": 0, "mistakes": 0, "icm_mistakes": 0, "too_tight": 0, "ev_loss_usd": 0.0}
        for s in STAGES
    }
    for spot in spots:
        row = out[spot["stage"]]
        row["spots"] += 1
        verdict = spot["verdict"]
        if verdict == "mistake":
            row["mistakes"] += 1
        elif verdict == "icm_mistake":
            row["icm_mistakes"] += 1
        elif verdict == "too_tight":
            row["too_tight"] += 1
        if verdict in MISTAKE_CLASS:
            row["ev_loss_usd"] += spot["ev_loss_usd"]
    for row in out.values():
        row["ev_loss_usd"] = round(row["ev_loss_usd"], 2)
    return out


def icm(db: Database, params: dict) -> dict:
    view = db.view
    try:
        hands = db.select(params, view)
    except BadParam as exc:
        return bad_params(str(exc))
    index = spot_index(db, view)
    spots = [index.spots[h.hand_id] for h in hands if h.hand_id in index.spots]
    multiway = sum(1 for h in hands if h.hand_id in index.multiway)
    entries = {h.entry for h in hands}
    with_payouts = [view.entries[i] for i in entries if view.entries[i].has_money]
    itm = sum(1 for e in with_payouts if e.rank <= paid_places(e.players))
    counts = {
        v: sum(1 for s in spots if s["verdict"] == v)
        for v in ("mistake", "icm_mistake", "too_tight", "marginal")
    }
    listed = sorted(spots, key=lambda s: s["played_at"], reverse=True)
    listed.sort(key=_order_key)
    return ok(
        {
            "coverage": {
                "tournaments_total": len(entries),
                "tournaments_with_payouts": len(with_payouts),
                "entries_itm": itm,
                "spots_total": len(spots),
                "spots_skipped_multiway": multiway,
            },
            "summary": {
                "spots": len(spots),
                "mistakes": counts["mistake"],
                "icm_mistakes": counts["icm_mistake"],
                "too_tight": counts["too_tight"],
                "marginal": counts["marginal"],
                "ev_loss_usd": round(
                    sum(s["ev_loss_usd"] for s in spots if s["verdict"] in MISTAKE_CLASS), 2
                ),
                "by_stage": _stage_summary(spots),
            },
            "spots": listed[:LIST_CAP],
        }
    )
