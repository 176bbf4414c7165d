"""Tournament money equity (the Malmuth-Harville model) and the preflop ranges the ICM
spots are judged against.

Harville: a player finishes first with the share of the chips he holds; among the rest,
the next place goes the same way, and so on. `harville_equities` works this out exactly
over every order of the players still in (fine up to a full table). With a whole field
left, `harville_equity` gives one player's equity from the same model written as an
exponential race (each player's "finishing time" is exponential with his stack as its
rate; the earlier the time, the better the place), with the unseen players of the other
tables at one average stack: one integral over the player's own time, taken by
Gauss-Legendre quadrature.
"""

from __future__ import annotations

import math
from functools import lru_cache
from typing import Sequence

from .cards import RANKS
from .equity import class_strength, preflop_table

# Gauss-Legendre nodes for the exponential-race integral.
QUADRATURE_POINTS = 32
# Players of the other tables: finishing counts this many standard deviations from the
# mean are taken as impossible (their chance is far below anything the prizes show).
BINOMIAL_SPREAD = 9.0
# Largest table worked out over every finishing order.
EXACT_MAX_PLAYERS = 12


def harville_equities(stacks: Sequence[float], payouts: Sequence[float]) -> list[float]:
    """Each player's expected prize. `payouts[p]` is the prize of place p + 1; places
    beyond the list pay nothing. Players with no chips have finished (they get nothing here)."""
    n = len(stacks)
    if n > EXACT_MAX_PLAYERS:
        raise ValueError(f"{n} players: too many for the exact model")
    equities = [0.0] * n
    live = [i for i in range(n) if stacks[i] > 0]
    if not live or not payouts:
        return equities
    full = 0
    for i in live:
        full |= 1 << i
    # Probability that exactly the players of `mask` are left without a place, after the
    # places 1 ... n - |mask| have gone to the others.
    reach = {full: 1.0}
    places = min(len(payouts), len(live))
    by_size = [full]
    for place in range(places):
        following: dict[int, float] = {}
        for mask in by_size:
            p = reach[mask]
            total = sum(stacks[i] for i in live if mask >> i & 1)
            for i in live:
                if mask >> i & 1:
                    q = p * stacks[i] / total
                    equities[i] += q * payouts[place]
                    rest = mask & ~(1 << i)
                    if rest:
                        following[rest] = following.get(rest, 0.0) + q
        reach = following
        by_size = list(following)
    return equities


@lru_cache(maxsize=4)
def _gauss_legendre(n: int) -> tuple[tuple[float, ...], tuple[float, ...]]:
    """Nodes and weights on [0, 1]."""
    nodes, weights = [], []
    for k in range(1, n + 1):
        x = math.cos(math.pi * (k - 0.25) / (n + 0.5))
        for _ in range(100):
            p0, p1 = 1.0, x
            for j in range(2, n + 1):
                p0, p1 = p1, ((2 * j - 1) * x * p1 - (j - 1) * p0) / j
            derivative = n * (x * p1 - p0) / (x * x - 1)
            step = p1 / derivative
            x -= step
            if abs(step) < 1e-15:
                break
        nodes.append((1 - x) / 2)
        weights.append(1 / ((1 - x * x) * derivative * derivative))
    return tuple(nodes), tuple(weights)


def _binomial_head(k: int, q: float, length: int) -> list[float]:
    """P(m of k independent players, each with chance q) for m = 0 ... length - 1; terms
    more than BINOMIAL_SPREAD standard deviations from the mean are left at 0."""
    out = [0.0] * length
    if k == 0 or q <= 0.0:
        out[0] = 1.0
        return out
    if q >= 1.0:
        if k < length:
            out[k] = 1.0
        return out
    mean = k * q
    spread = BINOMIAL_SPREAD * math.sqrt(mean * (1 - q)) + 1
    lo = max(0, int(mean - spread))
    hi = min(k, length - 1, int(mean + spread) + 1)
    if lo > hi:
        return out
    log_p = math.lgamma(k + 1) - math.lgamma(lo + 1) - math.lgamma(k - lo + 1) + lo * math.log(q) + (k - lo) * math.log1p(-q)
    p = math.exp(log_p)
    odds = q / (1 - q)
    for m in range(lo, hi + 1):
        out[m] = p
        p *= (k - m) / (m + 1) * odds
    return out


def harville_equity(
    stack: float, opponents: Sequence[float], payouts: Sequence[float], others: int = 0, other_stack: float = 0.0
) -> float:
    """One player's expected prize among `opponents` (each with his own stack) and `others`
    more players of `other_stack` chips each, by the exponential race."""
    if stack <= 0 or not payouts:
        return 0.0
    rivals = [s for s in opponents if s > 0]
    if other_stack <= 0:
        others = 0
    length = min(len(payouts), len(rivals) + others + 1)
    pays = list(payouts[:length])
    nodes, weights = _gauss_legendre(QUADRATURE_POINTS)
    total = 0.0
    for u, w in zip(nodes, weights):
        # u = exp(-stack * t): the chance that a rival's time comes before the player's t
        # is 1 - u ** (rival stack / stack).
        if others:
            ahead = _binomial_head(others, 1.0 - u ** (other_stack / stack), length)
        else:
            ahead = [1.0] + [0.0] * (length - 1)
        lo, hi = _support(ahead)
        if lo is None:
            continue  # the player finishes out of the paid places at this time
        for s in rivals:
            q = 1.0 - u ** (s / stack)
            nxt = [0.0] * length
            for m in range(lo, hi + 1):
                v = ahead[m]
                nxt[m] += v * (1 - q)
                if m + 1 < length:
                    nxt[m + 1] += v * q
            ahead = nxt
            hi = min(hi + 1, length - 1)
        total += w * sum(ahead[m] * pays[m] for m in range(lo, hi + 1))
    return total


def _support(values: list[float], floor: float = 1e-14) -> tuple[int | None, int]:
    """First and last place of the values above `floor` (None when there is none)."""
    lo = next((m for m, v in enumerate(values) if v > floor), None)
    if lo is None:
        return None, 0
    hi = len(values) - 1
    while values[hi] <= floor:
        hi -= 1
    return lo, hi


# -- ranges --


def combos(cls: str) -> int:
    return 6 if len(cls) == 2 else 4 if cls[2] == "s" else 12


@lru_cache(maxsize=1)
def strength_order() -> tuple[str, ...]:
    """The 169 classes, strongest first (their place against a random hand)."""
    place = class_strength()
    return tuple(sorted(place, key=lambda c: (-place[c], c)))


@lru_cache(maxsize=1)
def _prefix_tables():
    """Per class: running sums, over `strength_order`, of its share against each class
    times that class's combinations; and the running combinations."""
    index, rows = preflop_table()
    order = strength_order()
    weights = [combos(c) for c in order]
    running_weight = [0]
    for w in weights:
        running_weight.append(running_weight[-1] + w)
    sums = {}
    for cls in index:
        row = rows[index[cls]]
        acc = [0]
        for c, w in zip(order, weights):
            acc.append(acc[-1] + row[index[c]] * w)
        sums[cls] = acc
    return sums, running_weight


def top_count(pct: float) -> int:
    """How many of the strongest classes make up `pct` per cent of all hands (at least one)."""
    _, running = _prefix_tables()
    target = running[-1] * max(0.0, min(100.0, pct)) / 100
    for k in range(1, len(running)):
        if running[k] >= target:
            return k
    return len(running) - 1


def share_pct(classes) -> float:
    """The share of all hands, in per cent, of these classes."""
    _, running = _prefix_tables()
    return 100 * sum(combos(c) for c in classes) / running[-1]


def range_pct(count: int) -> float:
    """The share of all hands, in per cent, of the `count` strongest classes."""
    _, running = _prefix_tables()
    return 100 * running[count] / running[-1]


def equity_vs_top(cls: str, count: int) -> float:
    """The class's share (0 to 1) of a pot all in before the flop against the `count`
    strongest classes (weighted by their combinations; card removal left aside)."""
    sums, running = _prefix_tables()
    return sums[cls][count] / running[count] / 1000.0


def range_text(classes) -> str:
    """A range in the usual short form: "77+, A2s+, KTs+, ATo+, K9o-K7o"."""
    chosen = set(classes)
    parts = _runs([r + r for r in reversed(RANKS)], chosen)
    for suited in ("s", "o"):
        for hi in reversed(RANKS):
            row = [hi + lo + suited for lo in reversed(RANKS[: RANKS.index(hi)])]
            parts += _runs(row, chosen)
    return ", ".join(parts)


def _runs(row: list[str], chosen: set) -> list[str]:
    """Runs of chosen classes along a row that goes from the best class down; a run that
    starts at the row's best class is written with "+"."""
    out = []
    k = 0
    while k < len(row):
        if row[k] not in chosen:
            k += 1
            continue
        start = k
        while k + 1 < len(row) and row[k + 1] in chosen:
            k += 1
        first, last = row[start], row[k]
        if start == 0 and k > start:
            out.append(last + "+")
        elif start == k:
            out.append(first)
        else:
            out.append(f"{first}-{last}")
        k += 1
    return out
