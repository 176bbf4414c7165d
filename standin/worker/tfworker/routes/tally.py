"""Counting helpers the report-like routes share: rates with their sample, flag counts and
postflop aggression, each in one pass over the hands."""

from __future__ import annotations

from collections import Counter
from dataclasses import dataclass, field
from operator import attrgetter
from typing import Callable, Hashable, Iterable, Sequence

from ..data.generator import HeroHand

LEVEL_GROUPS = (("1-5", 1, 5), ("6-10", 6, 10), ("11-15", 11, 15), ("16-20", 16, 20), ("21+", 21, None))
AGGRESSIVE, PASSIVE = "BR", "C"


def rate(count: int, base: int, digits: int = 1) -> dict:
    """A percentage with its sample: {v, n}; v None without a sample."""
    return {"v": round(100 * count / base, digits) if base else None, "n": base}


def per_100(total: float, hands: int) -> float | None:
    return round(100 * total / hands, 2) if hands else None


def flag_counts(hands: Iterable[HeroHand]) -> Counter:
    """How many of the hands carry each flag."""
    out: Counter = Counter()
    for flags, count in Counter(h.flags for h in hands).items():
        for flag in flags:
            out[flag] += count
    return out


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


def level_group(level: int) -> str:
    for key, _, high in LEVEL_GROUPS:
        if high is None or level <= high:
            return key
    return LEVEL_GROUPS[-1][0]


def both_flags(hands: Iterable[HeroHand], first: str, second: str) -> int:
    """How many of the hands carry both flags."""
    wanted = {first, second}
    return sum(count for flags, count in Counter(h.flags for h in hands).items() if wanted <= flags)


@dataclass
class Group:
    """The totals of one group of hands."""

    hands: int = 0
    net_bb: float = 0.0
    ev_bb: float = 0.0
    flags: dict = field(default_factory=dict)  # flag -> hands that carry it
    entry_ids: set = field(default_factory=set)  # the tournament entries of its hands

    @property
    def entries(self) -> int:
        return len(self.entry_ids)


_NET, _EV, _FLAGS, _ENTRY = (attrgetter(name) for name in ("net_bb", "ev_bb", "flags", "entry"))


def group_by(
    hands: Sequence[HeroHand], keys: Sequence[Hashable], flags: Iterable[str] = (), entries: bool = False
) -> dict:
    """Key -> Group, with `keys` giving each hand's group (None: in no group), counting the
    given flags and, when asked, the distinct entries. Counting goes by distinct values
    where it can, so it stays quick on the whole set."""
    counts = Counter(keys)
    net = dict.fromkeys(counts, 0.0)
    ev = dict.fromkeys(counts, 0.0)
    for key, a, b in zip(keys, map(_NET, hands), map(_EV, hands)):
        net[key] += a
        ev[key] += b
    groups = {key: Group(n, net[key], ev[key], {}, set()) for key, n in counts.items()}
    wanted = tuple(flags)
    if wanted:
        for (key, carried), count in Counter(zip(keys, map(_FLAGS, hands))).items():
            into = groups[key].flags
            for flag in wanted:
                if flag in carried:
                    into[flag] = into.get(flag, 0) + count
    if entries:
        for key, entry in set(zip(keys, map(_ENTRY, hands))):
            groups[key].entry_ids.add(entry)
    groups.pop(None, None)
    return groups


def roll_up(groups: dict, coarse: Callable[[Hashable], Hashable]) -> dict:
    """The groups merged by `coarse` of their keys (None: left out)."""
    out: dict = {}
    for key, g in groups.items():
        into_key = coarse(key)
        if into_key is None:
            continue
        into = out.get(into_key)
        if into is None:
            into = out[into_key] = Group()
        into.hands += g.hands
        into.net_bb += g.net_bb
        into.ev_bb += g.ev_bb
        for flag, count in g.flags.items():
            into.flags[flag] = into.flags.get(flag, 0) + count
        into.entry_ids |= g.entry_ids
    return out
