"""All-in equity: each player's expected share of the pots once no more betting can happen.

Exact enumeration when at most one board card is still to come; the committed
class-against-class table for two players all-in preflop; seeded Monte Carlo
otherwise (flop all-ins, several players preflop).
"""

from __future__ import annotations

import random
from functools import lru_cache
from pathlib import Path

from .cards import all_classes, hand_class
from .evaluator import evaluate

PREFLOP_TABLE_PATH = Path(__file__).resolve().parent / "preflop_hu.txt"
MONTE_CARLO_SAMPLES = 240

Pot = tuple[int, tuple[int, ...]]  # chips, indexes of the players who can win it


@lru_cache(maxsize=1)
def preflop_table() -> tuple[dict[str, int], tuple[tuple[int, ...], ...]]:
    classes = all_classes()
    rows = tuple(
        tuple(int(v) for v in line.split())
        for line in PREFLOP_TABLE_PATH.read_text(encoding="ascii").splitlines()
        if line.strip()
    )
    if len(rows) != len(classes) or any(len(r) != len(classes) for r in rows):
        raise ValueError(f"{PREFLOP_TABLE_PATH} is not a {len(classes)}-square table")
    return {c: i for i, c in enumerate(classes)}, rows


def preflop_heads_up(a: tuple[int, int], b: tuple[int, int]) -> float:
    """The first hand's share of a pot both are all in for, before the flop."""
    index, rows = preflop_table()
    return rows[index[hand_class(*a)]][index[hand_class(*b)]] / 1000.0


@lru_cache(maxsize=1)
def class_strength() -> dict[str, float]:
    """Each class's place among all starting hands, 0 (weakest) to 1 (strongest), by its
    average share against a random hand (weighted by how many ways each class is dealt)."""
    index, rows = preflop_table()
    weight = {c: (6 if len(c) == 2 else 4 if c[2] == "s" else 12) for c in index}
    classes = list(index)
    total = sum(weight.values())
    average = {c: sum(rows[index[c]][index[d]] * weight[d] for d in classes) / total for c in classes}
    ordered = sorted(classes, key=lambda c: average[c])
    cumulative, place = 0, {}
    for c in ordered:
        cumulative += weight[c]
        place[c] = cumulative / total
    return place


def _award(scores: list[int], pots: list[Pot], shares: list[float], weight: float) -> None:
    for amount, eligible in pots:
        best = max(scores[i] for i in eligible)
        winners = [i for i in eligible if scores[i] == best]
        part = amount * weight / len(winners)
        for i in winners:
            shares[i] += part


def expected_shares(
    holes: list[tuple[int, int]], board: list[int], pots: list[Pot], rng: random.Random
) -> list[float]:
    """Expected chips each player takes from `pots`, with `board` the cards already out."""
    n = len(holes)
    shares = [0.0] * n
    missing = 5 - len(board)
    if missing == 0:
        _award([evaluate(list(h) + board) for h in holes], pots, shares, 1.0)
        return shares
    if missing == 5 and n == 2:
        e = preflop_heads_up(holes[0], holes[1])
        for amount, eligible in pots:
            if len(eligible) == 1:
                shares[eligible[0]] += amount
            else:
                shares[0] += amount * e
                shares[1] += amount * (1 - e)
        return shares
    dead = set(board)
    for h in holes:
        dead.update(h)
    rest = [c for c in range(52) if c not in dead]
    if missing == 1:
        weight = 1.0 / len(rest)
        for c in rest:
            full = board + [c]
            _award([evaluate(list(h) + full) for h in holes], pots, shares, weight)
        return shares
    weight = 1.0 / MONTE_CARLO_SAMPLES
    for _ in range(MONTE_CARLO_SAMPLES):
        full = board + rng.sample(rest, missing)
        _award([evaluate(list(h) + full) for h in holes], pots, shares, weight)
    return shares
