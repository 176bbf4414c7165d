"""Tournament money equity (the Malmuth-Harville model) and the preflop ranges the ICM
spots are judged against.

Harville: a player finishes first with the share of the chips he holds; among the rest,
the next place goes the same way, and so on. `harville_equities` works this out exactly
over every order of the players still in (fine up to a full table). With a whole field
left, `harville_equity` gives one player's equity from the same model written as an
exponential race (each player's "finishing time" is exponential with his stack as its
rate; the earlier the time, the better the place), with the unseen players of the other
tables at one average stack: one integral over the player's own time, taken by adaptive
Gauss-Kronrod quadrature until its error estimate is below RELATIVE_TOLERANCE of the
prizes (see `harville_equity` for the whole bound).
"""

from __future__ import annotations

import math
from functools import lru_cache
from typing import Sequence

from .cards import RANKS
from .equity import PREFLOP_TABLE_SCALE, class_strength, preflop_table

# The quadrature's error estimate is held below this share of the prizes in play.
RELATIVE_TOLERANCE = 1e-8
# The integral leaves out where the player reaches a paid place with chance below
# exp(-TAIL_EXPONENT).
TAIL_EXPONENT = 50.0
# Binomial terms below this share of the largest are left out.
TERM_FLOOR = 1e-22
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


# Gauss-Kronrod 7/15 on [-1, 1]: the Kronrod nodes (the Gauss nodes are every other one
# from the second) and both rules' weights.
_KRONROD_NODES = (
    0.991455371120812639206854697526329,
    0.949107912342758524526189684047851,
    0.864864423359769072789712788640926,
    0.741531185599394439863864773280788,
    0.586087235467691130294144845693013,
    0.405845151377397166906606412076961,
    0.207784955007898467600689403773245,
    0.0,
)
_KRONROD_WEIGHTS = (
    0.022935322010529224963732008058970,
    0.063092092629978553290700663189204,
    0.104790010322250183839876322541518,
    0.140653259715525918745189590510238,
    0.169004726639267902826583426598550,
    0.190350578064785409913256402421014,
    0.204432940075298892414161999234649,
    0.209482141084727828012999174891714,
)
_GAUSS_WEIGHTS = (
    0.129484966168869693270611432679082,
    0.279705391489276667901467771423780,
    0.381830050505118944950369775488975,
    0.417959183673469387755102040816327,
)


def _kronrod(f, a: float, b: float) -> tuple[float, float]:
    """The 15-point Kronrod estimate of the integral of f over [a, b] and its difference
    from the 7-point Gauss estimate (the error estimate)."""
    mid, half = (a + b) / 2, (b - a) / 2
    centre = f(mid)
    kronrod = centre * _KRONROD_WEIGHTS[7]
    gauss = centre * _GAUSS_WEIGHTS[3]
    for k in range(7):
        dx = half * _KRONROD_NODES[k]
        pair = f(mid - dx) + f(mid + dx)
        kronrod += pair * _KRONROD_WEIGHTS[k]
        if k % 2:
            gauss += pair * _GAUSS_WEIGHTS[k // 2]
    return kronrod * half, abs(kronrod - gauss) * half


def integrate(f, points: Sequence[float], tolerance: float, max_intervals: int = 2000) -> float:
    """The integral of f from points[0] to points[-1] by adaptive Gauss-Kronrod, starting
    from the intervals between the points: the interval with the largest error estimate is
    halved until the estimates add up to at most `tolerance`."""
    parts = []
    for a, b in zip(points, points[1:]):
        value, error = _kronrod(f, a, b)
        parts.append((error, a, b, value))
    total_value = sum(v for _, _, _, v in parts)
    total_error = sum(e for e, _, _, _ in parts)
    while total_error > tolerance and len(parts) < max_intervals:
        parts.sort()
        error, lo, hi, value = parts.pop()
        mid = (lo + hi) / 2
        left, left_error = _kronrod(f, lo, mid)
        right, right_error = _kronrod(f, mid, hi)
        parts += [(left_error, lo, mid, left), (right_error, mid, hi, right)]
        total_value += left + right - value
        total_error += left_error + right_error - error
    if total_error > tolerance:
        raise ArithmeticError(f"integral not converged: error {total_error:g} over {tolerance:g}")
    # Added up afresh, so that the running sums' rounding does not stay in.
    return math.fsum(v for _, _, _, v in parts)


def _binomial_window(k: int, q: float, length: int) -> tuple[int, list[float]]:
    """P(m of k independent players, each with chance q) for the m below `length` where
    it is not negligible: (first m, the chances from there on). Left out are terms below
    TERM_FLOOR times the largest in range, on either side (their sum is below 2 * k *
    TERM_FLOOR). No term at all: (0, [])."""
    if k == 0 or q <= 0.0:
        return 0, [1.0]
    if q >= 1.0:
        return (k, [1.0]) if k < length else (0, [])
    top = min(k, length - 1)
    # Start from the largest term in range and walk both ways by the terms' ratios.
    start = min(top, int((k + 1) * q))
    log_p = math.lgamma(k + 1) - math.lgamma(start + 1) - math.lgamma(k - start + 1)
    log_p += start * math.log(q) + (k - start) * math.log1p(-q)
    if log_p < -700:
        return 0, []
    peak = math.exp(log_p)
    floor = peak * TERM_FLOOR
    odds = q / (1 - q)
    above = []
    p = peak
    for m in range(start, top):
        p *= (k - m) / (m + 1) * odds
        if p < floor:
            break
        above.append(p)
    below = []
    p = peak
    for m in range(start, 0, -1):
        p *= m / ((k - m + 1) * odds)
        if p < floor:
            break
        below.append(p)
    below.reverse()
    return start - len(below), below + [peak] + above


def _far_behind(k: int, places: int) -> float:
    """A chance p such that k players, each ahead with chance p or more, leave fewer than
    `places` places free only with chance below exp(-TAIL_EXPONENT) (Chernoff)."""
    if places >= k:
        return 1.0
    x = places / k

    def exponent(p: float) -> float:  # k * KL(x || p), growing with p above x
        return (
            k * (x * math.log(x / p) + (1 - x) * math.log((1 - x) / (1 - p)))
            if x > 0
            else -k * math.log1p(-p)
        )

    lo, hi = x, 1.0 - 1e-15
    if exponent(hi) < TAIL_EXPONENT:
        return 1.0
    for _ in range(60):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if exponent(mid) < TAIL_EXPONENT else (lo, mid)
    return hi


def harville_equity(
    stack: float,
    opponents: Sequence[float],
    payouts: Sequence[float],
    others: int = 0,
    other_stack: float = 0.0,
) -> float:
    """One player's expected prize among `opponents` (each with his own stack) and `others`
    more players of `other_stack` chips each, by the exponential race.

    Error, as a share of the prizes in play: the quadrature's error estimate (the
    difference of its 15- and 7-point rules, added over the intervals) is held below
    RELATIVE_TOLERANCE (1e-8), the stretch left out (where the other tables' players are so
    far ahead that no paid place is left to him) holds less than exp(-TAIL_EXPONENT), and
    the binomial terms left out less than 2 * others * TERM_FLOOR. A 1e-8 share of the
    largest pool here (some 36,000 dollars) is under a tenth of a cent; the estimate is
    pessimistic: a field of 428 adds up to its prizes to about 1e-13 of them."""
    if stack <= 0 or not payouts:
        return 0.0
    rivals = [s / stack for s in opponents if s > 0]
    if other_stack <= 0:
        others = 0
    length = min(len(payouts), len(rivals) + others + 1)
    pays = list(payouts[:length])
    ratio = other_stack / stack

    def at(u: float) -> float:
        """Expected prize given u = exp(-stack * t) for the player's own time t (u is uniform
        on [0, 1]); a rival of stack s is ahead of him with chance 1 - u ** (s / stack)."""
        lo, ahead = _binomial_window(others, 1.0 - u**ratio, length) if others else (0, [1.0])
        room = length - lo  # places still paid from the first count on
        if not ahead:
            return 0.0
        for r in rivals:
            q = 1.0 - u**r
            stay = 1.0 - q
            # One more rival: m ahead of him now if m were before and this one is not, or
            # m - 1 were and this one is; counts beyond the paid places are dropped.
            nxt = [ahead[0] * stay]
            nxt += [a * stay + b * q for a, b in zip(ahead[1:], ahead)]
            if len(ahead) < room:
                nxt.append(ahead[-1] * q)
            ahead = nxt
        return math.fsum(v * pay for v, pay in zip(ahead, pays[lo:]))

    if not others:
        return integrate(at, (0.0, 1.0), RELATIVE_TOLERANCE * sum(pays))
    # Below the first point the others are so far ahead that no paid place is left to him;
    # the others' count ahead passes the paid places about where p = length / others.
    far = _far_behind(others, length)
    shares = sorted(
        {far, *(min(far, c * length / others) for c in (0.25, 0.5, 0.75, 1.0, 1.5))}, reverse=True
    )
    points = [(1.0 - p) ** (1.0 / ratio) for p in shares] + [1.0]
    return integrate(at, points, RELATIVE_TOLERANCE * sum(pays))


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
    return sums[cls][count] / running[count] / PREFLOP_TABLE_SCALE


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
