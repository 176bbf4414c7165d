"""The decisions and seat summaries of every hand of the set, read once per state of the set.

Built on first use (or ahead of time by `warm`) and kept for the latest states of the set;
a state is identified by its tuple of hands, which only an import replaces.
"""

from __future__ import annotations

import threading
import traceback
import weakref
from collections import Counter
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable

from ..protocol import log
from . import decision_cache
from .database import Database, View
from .decisions import Decision, HandReading, SeatHand, read_hand
from .generator import HeroHand
from .simulator import STREETS

BET_STREETS = STREETS[:4]


@dataclass
class PoolTotals:
    """Every opponent seat of the set together: the pool the statistics are compared with."""

    seats: int
    flags: Counter
    postflop_aggressive: int
    postflop_calls: int
    net_bb: float


@dataclass
class HeroIndex:
    """The hero's part of the index: what his Action Profit screens count."""

    hands: dict[int, HeroHand]  # order -> hand
    excluded: dict[int, str]  # order -> reason
    hero: dict[str, dict[int, tuple[Decision, ...]]]  # street -> order -> the hero's decisions
    hero_all: dict[
        str, list[Decision]
    ]  # street -> the hero's decisions of every hand, in time order
    hero_hands: frozenset  # orders of the hands with a decision of the hero
    # "hero" (and "pool" in the whole index) -> street -> order -> ((cell, decisions, AP sum),
    # ...): each hand's decisions added up by spot and action, so whole streets are counted
    # hand by hand.
    hand_cells: dict[str, dict[str, dict[int, tuple]]]
    # Answers over a whole street of the whole set, kept once worked out (see action_profit).
    whole_street: dict = field(default_factory=dict, kw_only=True)


@dataclass
class DecisionIndex(HeroIndex):
    by_hand: dict[int, list[Decision]]  # order -> every decision of the hand, in play order
    pool: dict[str, dict[int, tuple[Decision, ...]]]  # street -> order -> the opponents' decisions
    pool_all: dict[str, list[Decision]]
    player_decisions: dict[
        int, dict[str, list[Decision]]
    ]  # player -> street -> decisions (known name only)
    player_seats: dict[int, list[SeatHand]]  # player -> his seats in time order (known name only)
    hero_seats: dict[int, SeatHand]  # order -> the hero's seat
    shown: dict[int, dict[int, str]]  # order -> seat number -> the cards that seat showed
    pool_totals: PoolTotals
    pool_hands: frozenset  # orders of the hands with a decision of an opponent


def build(
    db: Database, view: View, readings: dict[int, HandReading] | None = None
) -> DecisionIndex:
    """The index of this state of the set, from the hands' `readings` when given (each hand
    they lack is read, and its reading added to them), else reading every hand."""
    if readings is None:
        readings = {}
    hands = {h.order: h for h in view.hands}
    excluded: dict[int, str] = {}
    by_hand: dict[int, list[Decision]] = {}
    hero: dict[str, dict[int, tuple[Decision, ...]]] = {s: {} for s in BET_STREETS}
    pool: dict[str, dict[int, tuple[Decision, ...]]] = {s: {} for s in BET_STREETS}
    hero_all: dict[str, list[Decision]] = {s: [] for s in BET_STREETS}
    pool_all: dict[str, list[Decision]] = {s: [] for s in BET_STREETS}
    player_decisions: dict[int, dict[str, list[Decision]]] = {}
    player_seats: dict[int, list[SeatHand]] = {}
    hero_seats: dict[int, SeatHand] = {}
    shown: dict[int, dict[int, str]] = {}
    flags: Counter = Counter()
    seats = aggressive = calls = 0
    net = 0.0
    for h in view.hands:
        reading = readings.get(h.order)
        if reading is None:
            played = db.played_hand(h, view)
            reading = readings[h.order] = read_hand(h.order, played.result, played.unmapped)
        if reading.excluded is not None:
            excluded[h.order] = reading.excluded
            continue
        by_hand[h.order] = reading.decisions
        split: dict[tuple[bool, str], list[Decision]] = {}
        for d in reading.decisions:
            split.setdefault((d.hero, d.street), []).append(d)
            if not d.hero and d.mapped:
                player_decisions.setdefault(d.player, {s: [] for s in BET_STREETS})[
                    d.street
                ].append(d)
        for (is_hero, street), ds in split.items():
            (hero if is_hero else pool)[street][h.order] = tuple(ds)
            (hero_all if is_hero else pool_all)[street].extend(ds)
        for s in reading.seats:
            if s.cards:
                shown.setdefault(h.order, {})[s.seat] = s.cards
            if s.hero:
                hero_seats[h.order] = s
                continue
            seats += 1
            flags.update(s.flags)
            aggressive += s.postflop_aggressive
            calls += s.postflop_calls
            net += s.net_bb
            if s.mapped:
                player_seats.setdefault(s.player, []).append(s)
    return DecisionIndex(
        hands=hands,
        excluded=excluded,
        by_hand=by_hand,
        hero=hero,
        pool=pool,
        hero_all=hero_all,
        pool_all=pool_all,
        player_decisions=player_decisions,
        player_seats=player_seats,
        hero_seats=hero_seats,
        shown=shown,
        pool_totals=PoolTotals(seats, flags, aggressive, calls, net),
        hand_cells={"hero": _hand_cells(hero), "pool": _hand_cells(pool)},
        hero_hands=frozenset(order for street in hero.values() for order in street),
        pool_hands=frozenset(order for street in pool.values() for order in street),
    )


def build_hero(view: View, excluded: dict[int, str], decisions: list[Decision]) -> HeroIndex:
    """The hero's part of the index of this state of the set, from his `decisions` in the
    hands not `excluded`, in time order: the same as that of the whole index."""
    hero: dict[str, dict[int, tuple[Decision, ...]]] = {s: {} for s in BET_STREETS}
    hero_all: dict[str, list[Decision]] = {s: [] for s in BET_STREETS}
    split: dict[tuple[int, str], list[Decision]] = {}
    for d in decisions:
        split.setdefault((d.hand, d.street), []).append(d)
        hero_all[d.street].append(d)
    for (order, street), ds in split.items():
        hero[street][order] = tuple(ds)
    return HeroIndex(
        hands={h.order: h for h in view.hands},
        excluded=excluded,
        hero=hero,
        hero_all=hero_all,
        hero_hands=frozenset(order for street in hero.values() for order in street),
        hand_cells={"hero": _hand_cells(hero)},
    )


def _hand_cells(
    decisions: dict[str, dict[int, tuple[Decision, ...]]]
) -> dict[str, dict[int, tuple]]:
    out: dict[str, dict[int, tuple]] = {}
    for street, by_hand in decisions.items():
        cells = out[street] = {}
        for order, ds in by_hand.items():
            sums: dict[int, list] = {}
            for d in ds:
                cell = sums.get(d.cell)
                if cell is None:
                    sums[d.cell] = [1, d.ap_bb]
                else:
                    cell[0] += 1
                    cell[1] += d.ap_bb
            cells[order] = tuple((cell, n, total) for cell, (n, total) in sums.items())
            # The hand's own totals last, under cell -1.
            cells[order] += ((-1, len(ds), sum(d.ap_bb for d in ds)),)
    return out


# The indexes of the latest states of the set: [(hands tuple, index)], newest first.
_KEPT = 2
_INDEXES: list = []
_LOCK = threading.Lock()


# Where each database keeps the readings of its hands (see decision_cache.py), when it does.
_CACHE_FOLDERS: "weakref.WeakKeyDictionary[Database, Path]" = weakref.WeakKeyDictionary()
# The readings shipped for a database's first state of the set: (file, key salt, that state).
_SHIPPED: "weakref.WeakKeyDictionary[Database, tuple[Path, str, View]]" = (
    weakref.WeakKeyDictionary()
)
# The readings of the latest state of the set each database has: (its hands, readings). An
# import keeps every hand there was (the same objects, each in its place in time), so the next
# state reads only the new ones.
_LATEST: "weakref.WeakKeyDictionary[Database, tuple[tuple, dict]]" = weakref.WeakKeyDictionary()


# The hero's decisions shipped for a database's first state of the set, for the hero's part of
# its index: (file, key salt, that state), until its whole index is built.
_FIRST: "weakref.WeakKeyDictionary[Database, tuple[Path, str, View]]" = weakref.WeakKeyDictionary()
# The hero's part of the index of a first state: [(its hands, the part or None)].
_HERO_PARTS: list = []
_HERO_LOCK = threading.Lock()


def keep_readings_under(db: Database, folder: Path) -> None:
    """Has the readings of each state of the set kept in `folder`, and read back from there."""
    _CACHE_FOLDERS[db] = folder


def ship_readings(db: Database, path: Path, hero: Path, salt: str) -> None:
    """Has the readings of the database's current state of the set taken from `path`, and the
    hero's part of its index from `hero` (his decisions apart, see
    decision_cache.write_hero_file), both made for the stored set whose digest is `salt`, when
    their key matches that state."""
    _SHIPPED[db] = (path, salt, db.view)
    _FIRST[db] = (hero, salt, db.view)


def _known_readings(db: Database, view: View) -> dict[int, HandReading]:
    """The readings at hand for this state of the set: those of the hands it shares with the
    latest state before it (or with the first state, whose readings are shipped)."""
    shipped = _SHIPPED.pop(db, None)
    if shipped is not None:
        path, salt, first = shipped
        found = decision_cache.load_file(path, decision_cache.cache_key(first, salt), first)
        if found is not None:
            _LATEST[db] = (first.hands, found)
    latest = _LATEST.get(db)
    if latest is None:
        return {}
    hands, readings = latest
    before = {h.order: h for h in hands}
    return {h.order: readings[h.order] for h in view.hands if before.get(h.order) is h}


def built_index(view: View) -> DecisionIndex | None:
    """The index of this state of the set when it is built already, without waiting for one
    being built."""
    for hands, index in list(_INDEXES):
        if hands is view.hands:
            return index
    return None


def decision_index(db: Database, view: View | None = None) -> DecisionIndex:
    """The index of this state of the set, built on the first call (others wait for it)."""
    view = view or db.view
    with _LOCK:
        for hands, index in _INDEXES:
            if hands is view.hands:
                return index
        folder = _CACHE_FOLDERS.get(db)
        kept = decision_cache.load(folder, view) if folder is not None else None
        readings = kept or _known_readings(db, view)
        known = len(readings)
        index = build(db, view, readings)
        _INDEXES[:] = [(view.hands, index)] + _INDEXES[: _KEPT - 1]
        _LATEST[db] = (view.hands, readings)
        _FIRST.pop(db, None)
        with _HERO_LOCK:
            _HERO_PARTS.clear()  # the index holds the hero's part now
        if folder is not None and len(readings) > known:
            # Written aside, so whoever waits for the index does not wait for the file too.
            threading.Thread(
                target=decision_cache.save,
                args=(folder, view, readings),
                name="decision-cache",
                daemon=True,
            ).start()
        return index


def _hero_part(db: Database, view: View) -> HeroIndex | None:
    """The hero's part of the index of the database's first state of the set, from his
    decisions shipped apart (made on the first call, others wait for it); None for any other
    state, or when the file cannot be used."""
    first = _FIRST.get(db)
    if first is None or first[2].hands is not view.hands:
        return None
    with _HERO_LOCK:
        if not (_HERO_PARTS and _HERO_PARTS[0][0] is view.hands):
            path, salt, _ = first
            made = None
            try:
                key = decision_cache.cache_key(view, salt)
                made = build_hero(view, *decision_cache.read_hero_file(path, key, view))
            except FileNotFoundError:
                pass
            except (OSError, *decision_cache.UNUSABLE) as exc:
                log(f"unused hero decisions {path.name} ({exc})")
            _HERO_PARTS[:] = [(view.hands, made)]
        return _HERO_PARTS[0][1]


def hand_decisions(db: Database, view: View, hand: HeroHand) -> tuple[str | None, list[Decision]]:
    """Why a hand of this state of the set is excluded (or None) and its decisions in play
    order: from the whole index when it is built, else read from the hand (a millisecond or
    so) rather than waiting for the index."""
    index = built_index(view)
    if index is not None:
        return index.excluded.get(hand.order), index.by_hand.get(hand.order, [])
    played = db.played_hand(hand, view)
    reading = read_hand(hand.order, played.result, played.unmapped)
    return reading.excluded, reading.decisions if reading.excluded is None else []


def hero_index(db: Database, view: View | None = None) -> HeroIndex:
    """The hero's part of the index of this state of the set: that of the whole index when it
    is built; else, for the first state (its readings shipped), his part made from those
    readings without waiting for the whole index; else the whole index, waiting for it."""
    view = view or db.view
    found = built_index(view) or _hero_part(db, view)
    return found if found is not None else decision_index(db, view)


# Work that follows a warmed index in its background thread: answers the routes keep with
# the index (see `after_warming`), worked out before anyone asks.
_FOLLOW_UPS: list[Callable[[Database, DecisionIndex], object]] = []


def after_warming(
    work: Callable[[Database, DecisionIndex], object]
) -> Callable[[Database, DecisionIndex], object]:
    """Registers `work`(db, index) to run after each index that `warm` builds."""
    _FOLLOW_UPS.append(work)
    return work


def _warm(db: Database) -> None:
    view = db.view
    if built_index(view) is None:
        _hero_part(db, view)  # quicker than the whole index, which his screens need not wait for
    index = decision_index(db, view)
    for work in list(_FOLLOW_UPS):
        if db.view.hands is not view.hands:
            return  # the set grew meanwhile: its own warming takes over
        try:
            work(db, index)
        except Exception:
            log(f"warming after the decision index failed:\n{traceback.format_exc()}")


def warm(db: Database) -> threading.Thread:
    """Builds the index of the current state in the background, then what follows it, so the
    first questions are quick."""
    thread = threading.Thread(target=_warm, args=(db,), name="decision-index", daemon=True)
    thread.start()
    return thread
