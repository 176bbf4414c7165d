"""Counting helpers the report-like routes share: rates with their sample, postflop
aggression and the level groups."""

from __future__ import annotations

from collections import Counter
from typing import Iterable

from ..data.generator import HeroHand

LEVEL_GROUPS = (
    ("1-5", 1, 5),
    ("6-10", 6, 10),
    ("11-15", 11, 15),
    ("16-20", 16, 20),
    ("21+", 21, None),
)
AGGRESSIVE, PASSIVE = "BR", "C"
# The hero's first preflop action (its letter) as the action counts have it.
ACTION_OF_LETTER = {"R": "r", "3": "r", "J": "r", "C": "c", "L": "c", "X": "x", "F": "f"}
ACTIONS = "rcxf"


def rate(count: int, base: int, digits: int = 1) -> dict:
    """A percentage with its sample: {v, n}; v None without a sample."""
    return {"v": round(100 * count / base, digits) if base else None, "n": base}


def per_100(total: float, hands: int) -> float | None:
    return round(100 * total / hands, 2) if hands else None


def postflop_actions(hands: Iterable[HeroHand]) -> tuple[int, int, int]:
    """(bets and raises, calls, hands with any action) of the hero after the flop.

    The hero's line has one group of letters per street he acted on; a hand that saw the
    flop always has its preflop group first."""
    aggressive = passive = acted = 0
    for line, count in Counter(h.line for h in hands if "saw_flop" in h.flags).items():
        later = line.split("-", 1)[1] if "-" in line else ""
        if not later:
            continue
        acted += count
        aggressive += count * sum(later.count(c) for c in AGGRESSIVE)
        passive += count * later.count(PASSIVE)
    return aggressive, passive, acted


def aggression(hands: Iterable[HeroHand]) -> dict:
    """The aggression factor (bets and raises per call after the flop) with its sample."""
    aggressive, passive, acted = postflop_actions(hands)
    return {"v": round(aggressive / passive, 2) if passive else None, "n": acted}


def action_index(letter: str) -> int:
    """Where the hero's first preflop action `letter` is counted among the r, c, x and f
    counts of an action row."""
    return ACTIONS.index(ACTION_OF_LETTER[letter])


def action_row(row: list) -> dict:
    """Action totals [hands, won, EV, r, c, x, f, all-ins] as the answers show them."""
    n, net, ev, r, c, x, f, allin = row
    return {
        "n": n,
        "r": r,
        "c": c,
        "x": x,
        "f": f,
        "allin": allin,
        "net_bb": round(net, 2),
        "ev_bb": round(ev, 2),
    }


def level_group(level: int) -> str:
    for key, _, high in LEVEL_GROUPS:
        if high is None or level <= high:
            return key
    return LEVEL_GROUPS[-1][0]
