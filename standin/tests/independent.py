"""Second workings of the stand-in's hard numbers, written apart from the worker's own code:
Malmuth-Harville prize equity and all-in equity. Used by tests/test_numbers_check.py (on a
sample) and by bench/check_numbers.py (on every ICM spot and every all-in of the demo set).

- Prize equity at a final table: the plain recursion over who finishes next.
- Prize equity in a big field: the exponential race integrated over the logarithm of the
  player's own time by composite Simpson's rule, the number of steps doubled until two
  results agree to within `ICM_AGREEMENT` of the prizes (the convergence is seen, not
  assumed); the players of other tables each ahead by the binomial law, written with
  math.comb.
- All-in equity: every completion of the board dealt out with itertools and each hand
  scored by the five-to-seven-card evaluator, so the worker's seven-card tables are not used.
- All-in or Fold EVs: every board dealt out in nested loops, a hand without a flush scored
  once per multiset of its seven ranks (by the same evaluator), the pots made from what each
  seat put in.
"""

from __future__ import annotations

import itertools
import json
import math
from datetime import date
from functools import lru_cache
from pathlib import Path
from typing import Sequence

from tfworker.data import aof_set
from tfworker.data.codec import PACKAGED_SET, read_set
from tfworker.data.database import Database
from tfworker.data.evaluator import evaluate
from tfworker.data.reviews import ReviewStore
from tfworker.routes import icm

ICM_AGREEMENT = 1e-9
# How far the worker may be from the second workings.
ICM_NEED_POINTS = 0.2
EQUITY_POINTS = 0.1
# The set keeps an EV to four decimals; the screen shows two.
AOF_EV_BB = 1e-4
# The All-in or Fold EVs worked out by `aof_allin_ev` (bench/check_numbers.py --aof writes them).
AOF_REFERENCE = Path(__file__).resolve().parent / "aof_allin_ev.json"


def harville_exact(stacks: Sequence[float], payouts: Sequence[float]) -> list[float]:
    """Each player's expected prize: the next place goes to each player still in with the
    share of the chips he holds among them."""
    stacks = tuple(stacks)
    n = len(stacks)

    @lru_cache(maxsize=None)
    def rest(left: frozenset, place: int) -> tuple[float, ...]:
        out = [0.0] * n
        if not left or place >= len(payouts):
            return tuple(out)
        total = sum(stacks[i] for i in left)
        for i in left:
            chance = stacks[i] / total
            out[i] += chance * payouts[place]
            after = rest(left - {i}, place + 1)
            for j in range(n):
                out[j] += chance * after[j]
        return tuple(out)

    return list(rest(frozenset(i for i in range(n) if stacks[i] > 0), 0))


def _ahead_distribution(
    rivals: Sequence[float], others: int, other_ratio: float, tau: float, length: int
):
    """P(m players ahead of the player) for m < length, at the player's own time tau (in
    units of his stack: a rival with stack ratio r is ahead with chance 1 - exp(-r tau))."""
    p = -math.expm1(-other_ratio * tau)
    dist = [
        math.comb(others, m) * p**m * (1 - p) ** (others - m) if m <= others else 0.0
        for m in range(length)
    ]
    for r in rivals:
        q = -math.expm1(-r * tau)
        dist = [dist[m] * (1 - q) + (dist[m - 1] * q if m else 0.0) for m in range(length)]
    return dist


def harville_race(
    stack: float,
    opponents: Sequence[float],
    payouts: Sequence[float],
    others: int,
    other_stack: float,
) -> float:
    """One player's expected prize among `opponents` and `others` players of `other_stack`."""
    rivals = [s / stack for s in opponents if s > 0]
    ratio = other_stack / stack if others else 0.0
    length = min(len(payouts), len(rivals) + others + 1)
    pays = list(payouts[:length])

    def f(x: float) -> float:
        # tau = exp(x); the player's time has density exp(-tau) d tau = exp(-tau) tau dx.
        tau = math.exp(x)
        dist = _ahead_distribution(rivals, others, ratio, tau, length)
        return math.exp(-tau) * tau * sum(d * v for d, v in zip(dist, pays))

    lo, hi = math.log(1e-14), math.log(60.0)

    def simpson(steps: int) -> float:
        h = (hi - lo) / steps
        total = f(lo) + f(hi)
        for k in range(1, steps):
            total += (4 if k % 2 else 2) * f(lo + k * h)
        return total * h / 3

    steps = 512
    value = simpson(steps)
    while True:
        steps *= 2
        finer = simpson(steps)
        if abs(finer - value) <= ICM_AGREEMENT * sum(pays):
            return finer
        if steps > 1 << 16:
            raise ArithmeticError("the race integral does not settle")
        value = finer


def harville_race_for(stack, opponents, payouts, others=0, other_stack=0.0) -> float:
    """The same, called as the worker's model calls it (a whole field or a table alone)."""
    if stack <= 0 or not payouts:
        return 0.0
    if other_stack <= 0:
        others = 0
    if others == 0:
        everyone = [stack] + list(opponents)
        return harville_exact(everyone, payouts)[0]
    return harville_race(stack, opponents, payouts, others, other_stack)


def allin_shares(holes, board, pots) -> list[float]:
    """Expected chips of each player from `pots` ((chips, eligible player indexes)), over
    every way of dealing the rest of the board."""
    dead = set(board) | {c for h in holes for c in h}
    rest = [c for c in range(52) if c not in dead]
    shares = [0.0] * len(holes)
    boards = 0
    for extra in itertools.combinations(rest, 5 - len(board)):
        full = list(board) + list(extra)
        boards += 1
        _share_out([evaluate(list(h) + full) for h in holes], pots, shares)
    return [s / boards for s in shares]


def _share_out(scores: list[int], pots, shares: list[float]) -> None:
    """Adds to `shares` each pot, split among its best-scored eligible players."""
    for amount, eligible in pots:
        best = max(scores[i] for i in eligible)
        winners = [i for i in eligible if scores[i] == best]
        for i in winners:
            shares[i] += amount / len(winners)


# -- the demo set's spots and all-ins against the second workings --


def open_set(folder: str) -> Database:
    """The packaged demo set, its reviews kept in `folder`."""
    data = read_set(PACKAGED_SET)
    assert data is not None, "the packaged set is missing or stale: run make_demo_set.py"
    return Database(data, date(2026, 3, 11), ReviewStore(Path(folder) / "reviews.json"))


def independent_spots(db: Database, hand_ids) -> dict:
    """The ICM spots of these hands, worked out with the second Harville workings."""
    model = icm.model
    saved = (model.harville_equity, model.harville_equities, list(icm._INDEX))
    model.harville_equity, model.harville_equities = harville_race_for, harville_exact
    icm._INDEX.clear()
    try:
        return {hand_id: icm.hand_spot(db, db.view, hand_id) for hand_id in hand_ids}
    finally:
        model.harville_equity, model.harville_equities = saved[0], saved[1]
        icm._INDEX[:] = saved[2]


def compare_spots(worker: dict, again: dict) -> list[str]:
    """What differs beyond the limits, one line each."""
    out = []
    for hand_id, spot in again.items():
        mine = worker[hand_id]
        gap = abs(spot["req_equity_icm"] - mine["req_equity_icm"])
        if gap > ICM_NEED_POINTS or spot["verdict"] != mine["verdict"]:
            out.append(
                f"{hand_id}: need {mine['req_equity_icm']} against {spot['req_equity_icm']}, "
                f"verdict {mine['verdict']} against {spot['verdict']}"
            )
    return out


def allins(db: Database) -> list[tuple]:
    """(hand id, board cards out, hero's equity as stored, holes, board, pots, hero index) of
    every hand where the hero was all in with cards to come or a showdown to settle."""
    out: list[tuple] = []
    for h in db.view.hands:
        if h.equity is None:
            continue
        r = db.played_hand(h).result
        hero = next(i for i, p in enumerate(r.players) if p.is_hero)
        local = {p: k for k, p in enumerate(r.allin_players)}
        holes = [r.holes[i] for i in r.allin_players]
        pots = [(amount, tuple(local[i] for i in eligible)) for amount, eligible in r.allin_pots]
        out.append(
            (h.hand_id, r.allin_board, h.equity, holes, r.board[: r.allin_board], pots, local[hero])
        )
    return out


def exact_equity(case: tuple) -> tuple[str, float, float]:
    hand_id, _, stored, holes, board, pots, me = case
    shares = allin_shares(holes, board, pots)
    eligible = sum(amount for amount, who in pots if me in who)
    return hand_id, 100 * stored, 100 * shares[me] / eligible


# -- All-in or Fold: the hero's EV of an all-in before the flop --

# A multiset of ranks as one number: a count (0 to 4) per rank in base 5.
_RANK_WEIGHT = [5 ** (c >> 2) for c in range(52)]
# How many cards of each suit as one number: three bits per suit.
_SUIT_WEIGHT = [1 << 3 * (c & 3) for c in range(52)]
_FLUSH_SUIT = [next((t for t in range(4) if k >> 3 * t & 7 >= 5), -1) for k in range(1 << 12)]


def board_shares(holes, pots) -> list[float]:
    """Expected chips of each player from `pots` ((chips, eligible player indexes)), over
    every board of five cards from the rest of the deck."""
    dead = {c for h in holes for c in h}
    rest = [c for c in range(52) if c not in dead]
    players = range(len(holes))
    hole_rank = [_RANK_WEIGHT[a] + _RANK_WEIGHT[b] for a, b in holes]
    hole_suit = [_SUIT_WEIGHT[a] + _SUIT_WEIGHT[b] for a, b in holes]
    plain: dict[int, int] = {}  # rank multiset -> the value of a hand of those ranks, no flush
    chips = [0.0] * len(holes)
    boards = 0
    n = len(rest)
    for i in range(n):
        for j in range(i + 1, n):
            for k in range(j + 1, n):
                for m in range(k + 1, n):
                    four = (rest[i], rest[j], rest[k], rest[m])
                    r4 = sum(_RANK_WEIGHT[c] for c in four)
                    s4 = sum(_SUIT_WEIGHT[c] for c in four)
                    for q in range(m + 1, n):
                        last = rest[q]
                        rank = r4 + _RANK_WEIGHT[last]
                        suits = s4 + _SUIT_WEIGHT[last]
                        scores = []
                        for p in players:
                            if _FLUSH_SUIT[suits + hole_suit[p]] >= 0:
                                scores.append(evaluate([*holes[p], *four, last]))
                                continue
                            key = rank + hole_rank[p]
                            value = plain.get(key)
                            if value is None:
                                value = plain[key] = evaluate([*holes[p], *four, last])
                            scores.append(value)
                        boards += 1
                        _share_out(scores, pots, chips)
    return [c / boards for c in chips]


def aof_allin_ev(put: Sequence[float], holes: dict, me: int) -> float:
    """The EV in big blinds of seat `me`, all in before the flop: `put` is what every seat put
    in, `holes` the hole cards of the seats all in (the others folded). Each level a player
    all in put in closes a pot of every seat's chips up to it, which the players all in for at
    least that much can win."""
    seats = sorted(holes)
    pots = []
    below = 0.0
    for level in sorted({put[s] for s in seats}):
        amount = sum(max(0.0, min(p, level) - below) for p in put)
        pots.append((amount, tuple(k for k, s in enumerate(seats) if put[s] >= level)))
        below = level
    shares = board_shares([holes[s] for s in seats], pots)
    return shares[seats.index(me)] - put[me]


def aof_allins() -> list[tuple]:
    """(hand id, what each seat put in, hole cards by seat of the seats all in, the hero's
    seat) of every All-in or Fold hand where the hero and someone else were all in, from the
    set's deals. Their EVs are left aside (0) here."""
    found: list[tuple] = []

    def record(holes, put, shovers, me) -> float:
        found.append((list(put), {s: holes[s] for s in shovers}, me))
        return 0.0

    rows = aof_set.play_rows(aof_set.SEED, record)
    # The hero went all in and an opponent did too (before or after him).
    ids = [r[2] for r in rows if r[8] == "allin" and any(d[3] == "allin" for d in r[12])]
    assert len(ids) == len(found), "every recorded all-in is a hand where both went all in"
    return [(hand_id, *case) for hand_id, case in zip(ids, found)]


def aof_case_ev(case: tuple) -> tuple[str, float]:
    hand_id, put, holes, me = case
    return hand_id, aof_allin_ev(put, holes, me)


def read_aof_reference() -> dict[str, float]:
    return json.loads(AOF_REFERENCE.read_text(encoding="utf-8"))


def write_aof_reference(evs: dict[str, float]) -> None:
    text = json.dumps({k: round(v, 6) for k, v in sorted(evs.items())}, indent=0)
    AOF_REFERENCE.write_text(text + "\n", encoding="utf-8")
