"""The demo pack of preflop reference charts, and how a hero decision meets its chart.

The pack is our own: every chart is made by one rule from the starting-hand ranking of
equity.class_strength (the share of hands a spot plays, taken from the top of that ranking),
so it is a plausible reference, not a solver's answer. Three kinds of spot are covered:
opening an unopened pot, answering one open raise, and the big blind against a small blind
limp. A decision is compared with the chart of its spot at the nearest stack depth.
"""

from __future__ import annotations

import threading
from dataclasses import dataclass
from functools import cached_property, lru_cache
from operator import attrgetter
from typing import Callable, Sequence, cast

from .cards import all_classes
from .equity import class_strength
from .generator import HeroHand

POSITIONS = ("UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN", "SB", "BB")
OPEN_HEROES = POSITIONS[:-1]
OPEN_DEPTHS = (10, 15, 20, 30, 40, 60, 100)
VS_OPEN_DEPTHS = (15, 25, 40, 60, 100)
# vs_limp charts cover a stack range each: [lo, hi) big blinds.
VS_LIMP_RANGES = ((0, 15), (15, 30), (30, 200))
PUSH_DEPTH = 10  # at this depth an open is an all-in
SHOVE_DEPTH = 15  # at or below this depth a re-raise is an all-in

# Share of hands (per cent of the 1,326 deals) opened from each position with a deep stack;
# shorter stacks open a little tighter.
OPEN_SHARE = {"UTG": 14, "UTG1": 16, "UTG2": 18, "LJ": 21, "HJ": 25, "CO": 30, "BTN": 45, "SB": 40}
PUSH_SHARE = {"UTG": 12, "UTG1": 13, "UTG2": 15, "LJ": 17, "HJ": 21, "CO": 27, "BTN": 38, "SB": 50}
# Within this many percentage points of a boundary between two playing actions, a hand takes both.
MIXED_BAND = 1.5
# A stack further than this from its chart's depth (as a ratio) is matched only approximately.
APPROX_RATIO = 1.25

RAISES = frozenset("R3J")
PASSIVE = frozenset("CLX")
STRONG = frozenset("R3JC")
VERDICT_KINDS = ("loose", "tight", "passive", "aggressive", "size")

LETTER_ORDER = "R3JCLXF"


def combos(cls: str) -> int:
    return 6 if len(cls) == 2 else 4 if cls[2] == "s" else 12


@dataclass(frozen=True)
class Chart:
    id: str
    kind: str  # open, vs_open or vs_limp
    hero: str
    vs: str | None
    depth: int
    depth_lo: int | None
    depth_hi: int | None
    acts: dict  # class -> tuple of action letters, most played first

    def letters(self, cls: str) -> tuple[str, ...]:
        return self.acts.get(cls, ("F",))

    @property
    def play_pct(self) -> float:
        """Per cent of all deals the chart plays (any action but fold and check)."""
        played = sum(combos(c) for c, acts in self.acts.items() if STRONG & set(acts))
        return round(100 * played / 1326, 1)


@lru_cache(maxsize=1)
def _ranked() -> tuple[tuple[str, float], ...]:
    """Classes from the strongest, each with the per cent of deals at least as strong."""
    strength = class_strength()
    out, total = [], 0
    for cls in sorted(all_classes(), key=lambda c: -strength[c]):
        total += combos(cls)
        out.append((cls, 100 * total / 1326))
    return tuple(out)


def _tiers(tiers: list[tuple[float, str]], rest: str) -> dict:
    """Classes by tiers from the top of the ranking: [(up to this per cent, letter), ...];
    a class at a boundary between two tiers (within MIXED_BAND) takes both letters."""
    acts = {}
    for cls, top in _ranked():
        letters: list[str] = []
        for k, (bound, letter) in enumerate(tiers):
            if top <= bound:
                letters.append(letter)
                if k + 1 < len(tiers) and top > bound - MIXED_BAND:
                    letters.append(tiers[k + 1][1])
                break
        else:
            letters.append(rest)
        acts[cls] = tuple(dict.fromkeys(letters))
    return acts


def _open_chart(hero: str, depth: int) -> Chart:
    if depth <= PUSH_DEPTH:
        acts = _tiers([(PUSH_SHARE[hero], "J")], "F")
    else:
        share = OPEN_SHARE[hero] * (0.85 if depth < 20 else 0.93 if depth < 30 else 1.0)
        acts = _tiers([(share, "R")], "F")
    return Chart(f"open-{hero}-{depth}", "open", hero, None, depth, None, None, acts)


def _vs_open_chart(hero: str, opener: str, depth: int) -> Chart:
    late = POSITIONS.index(opener)  # later openers open wider: answer wider
    three_bet = 4 + 1.0 * late
    if hero == "BB":
        call = 22 + 3.0 * late
    elif hero == "SB":
        call = 5 + 1.0 * late
    else:
        call = 4 + 1.0 * late
    if depth <= SHOVE_DEPTH:
        tiers = [(three_bet + call * 0.5, "J")] + (
            [(three_bet + call, "C")] if hero == "BB" else []
        )
    else:
        tiers = [(three_bet, "3"), (three_bet + call, "C")]
    acts = _tiers(tiers, "F")
    return Chart(
        f"vs_open-{hero}-{opener}-{depth}", "vs_open", hero, opener, depth, None, None, acts
    )


def _vs_limp_chart(lo: int, hi: int) -> Chart:
    share = 30 if hi <= 15 else 38 if hi <= 30 else 45
    acts = _tiers([(share, "J" if hi <= 15 else "R")], "X")
    return Chart(f"vs_limp-BB-SB-{lo}-{hi}", "vs_limp", "BB", "SB", lo, lo, hi, acts)


def suspect_reason(chart: Chart) -> str | None:
    """Why a chart should not be trusted, or None: a chart that plays a hand while folding a
    stronger one of the same shape contradicts itself."""
    strength = class_strength()
    for shape in ("s", "o", ""):
        classes = sorted(
            (c for c in chart.acts if (c[2:] if len(c) == 3 else "") == shape),
            key=lambda c: strength[c],
        )
        seen_fold = False
        for cls in reversed(classes):
            plays = bool(STRONG & set(chart.letters(cls)))
            if plays and seen_fold:
                return f"{cls} is played while a stronger hand is folded"
            seen_fold = seen_fold or not plays
    return None


class ChartPack:
    """The installed charts, and the chart of each hero decision (kept once worked out).

    `charts` may be a function that makes them: they are then made on first use, so a
    database that is never asked about charts never pays for making them."""

    def __init__(self, charts: Sequence[Chart] | Callable[[], Sequence[Chart]], source: str):
        if callable(charts):
            self._make = charts
        else:
            fixed = tuple(charts)
            self._make = lambda: fixed
        self.source = source
        self._matched: dict[str, tuple[str, bool, str | None] | None] = {}
        # Decisions met with the same chart, with the same verdict, class and hero letter make
        # one group; its number is kept per hand. Number 0: no chart covers the decision.
        self._group_of: dict[str, int] = {}
        self._groups: list[tuple[str, str | None, str, str | None] | None] = [None]
        self._group_numbers: dict[tuple, int] = {}
        self._groups_lock = threading.Lock()

    @cached_property
    def charts(self) -> dict[str, Chart]:
        return {c.id: c for c in self._make()}

    @cached_property
    def suspect(self) -> dict[str, str | None]:
        return {c.id: suspect_reason(c) for c in self.charts.values()}

    @cached_property
    def _by_spot(self) -> dict[tuple, list[Chart]]:
        by_spot: dict[tuple, list[Chart]] = {}
        for c in self.charts.values():
            by_spot.setdefault((c.kind, c.hero, c.vs), []).append(c)
        for group in by_spot.values():
            group.sort(key=lambda c: c.depth)
        return by_spot

    def match(self, h: HeroHand) -> tuple[str, bool, str | None] | None:
        """(chart id, matched only to the nearest depth, the verdict) of the hero's first
        preflop decision, or None when no chart covers its spot (or the hand has no decision)."""
        if h.hand_id in self._matched:
            return self._matched[h.hand_id]
        place = self._find(h)
        found = None
        if place is not None:
            assert h.hact is not None  # a hand with no decision has no chart
            found = (*place, verdict(self.charts[place[0]].letters(h.cls), h.hact))
        self._matched[h.hand_id] = found
        return found

    def warm(self, hands) -> None:
        """Works out the chart of every one of these hands ahead of the first question."""
        for h in hands:
            self.match(h)

    def decision_groups(self, hands: list[HeroHand]) -> tuple[list[int], list]:
        """The group number of each of these hands (0 where no chart covers its decision), and
        the groups by number: (chart id, verdict, class, hero letter)."""
        numbers = list(map(self._group_of.get, map(attrgetter("hand_id"), hands)))
        if None in numbers:
            with self._groups_lock:
                for k, h in enumerate(hands):
                    if numbers[k] is None:
                        numbers[k] = self._group_number(h)
        return cast("list[int]", numbers), self._groups  # every gap is filled in

    def _group_number(self, h: HeroHand) -> int:
        found = self.match(h)
        number = 0
        if found is not None:
            key = (found[0], found[2], h.cls, h.hact)
            number = self._group_numbers.get(key, 0)
            if not number:
                number = self._group_numbers[key] = len(self._groups)
                self._groups.append(key)
        self._group_of[h.hand_id] = number
        return number

    def chart_of(self, h: HeroHand) -> str | None:
        found = self.match(h)
        return found[0] if found else None

    def _find(self, h: HeroHand) -> tuple[str, bool] | None:
        if h.hact is None:
            return None
        key: tuple[str, str, str | None]
        if h.pf_sit == "unopened" and h.position in OPEN_SHARE:
            key = ("open", h.position, None)
        elif h.pf_sit == "vs_open" and h.pf_vs_pos:
            key = ("vs_open", h.position, h.pf_vs_pos)
        elif h.pf_sit == "limped" and h.position == "BB" and h.pf_vs_pos == "SB":
            key = ("vs_limp", "BB", "SB")
        else:
            return None
        group = self._by_spot.get(key)
        if not group:
            return None
        stack = h.eff_stack_bb
        if key[0] == "vs_limp":
            for c in group:
                lo, hi = _band(c)
                if lo <= stack < hi:
                    return c.id, False
            nearest = min(group, key=lambda c: min(abs(stack - depth) for depth in _band(c)))
            return nearest.id, True
        nearest = min(group, key=lambda c: (abs(stack - c.depth), c.depth))
        ratio = max(stack, 1e-9) / nearest.depth
        return nearest.id, not (1 / APPROX_RATIO <= ratio <= APPROX_RATIO)


def _band(chart: Chart) -> tuple[int, int]:
    """The stack depths a chart with a band covers (a vs_limp chart): from, to (excluded)."""
    assert chart.depth_lo is not None and chart.depth_hi is not None
    return chart.depth_lo, chart.depth_hi


def verdict(chart_letters: tuple[str, ...], hero: str) -> str | None:
    """None when the hero's action is on the chart; else the kind of deviation."""
    if hero in chart_letters:
        return None
    played = STRONG & set(chart_letters)
    if hero == "F":
        return "tight"
    if not played:
        # A check where the chart checks is on it; a raise over a free check is aggression.
        return "aggressive" if hero in RAISES and "X" in chart_letters else "loose"
    if hero in RAISES:
        return "size" if RAISES & played else "aggressive"
    if RAISES & played:
        return "passive"
    return "loose"


@lru_cache(maxsize=1)
def demo_charts() -> tuple[Chart, ...]:
    charts = [_open_chart(h, d) for h in OPEN_HEROES for d in OPEN_DEPTHS]
    for hero in POSITIONS[1:]:
        for opener in POSITIONS[: POSITIONS.index(hero)]:
            charts += [_vs_open_chart(hero, opener, d) for d in VS_OPEN_DEPTHS]
    charts += [_vs_limp_chart(lo, hi) for lo, hi in VS_LIMP_RANGES]
    return tuple(charts)


def demo_pack() -> ChartPack:
    """A fresh pack of the demo charts (the charts are made once, on first use; each database
    keeps its own record of which decision met which chart)."""
    return ChartPack(demo_charts, "demo")
