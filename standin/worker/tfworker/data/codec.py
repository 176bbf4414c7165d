"""The stored form of the demo set: plain JSON lists, free of dates (each hand keeps its
time of day; the day comes from its entry's plan and the anchor day), so one file serves
every day the worker starts on.

A set is made by `make_set` (playing every planned entry) or read from the packaged file
`demo_set.json.gz` that `standin/bench/make_demo_set.py` writes with the same function.
"""

from __future__ import annotations

import gzip
import json
import threading
import zlib
from dataclasses import dataclass, fields
from pathlib import Path
from typing import Callable, Iterable

from .generator import (
    HeroHand,
    PlayedEntry,
    PlayedHand,
    hero_player,
    make_pools,
    opponent_counts,
    play_entry,
    summarize,
)
from .plan import (
    BATCH_DAYS,
    BATCH_HANDS,
    DATA_VERSION,
    HERO_ACCOUNTS,
    SEED,
    EntryPlan,
    account_plan,
    batch_first_index,
    batch_plan,
    final_table_plan,
)
from .players import Player
from .simulator import (
    COLLECT,
    RETURN,
    SHOWS,
    Action,
    HandResult,
    VOLUNTARY,
    POST_ANTE,
    POST_BB,
    POST_SB,
)

PACKAGED_SET = Path(__file__).resolve().parent / "demo_set.json.gz"
# zlib's window bits for a stream with a gzip header and trailer.
GZIP_WBITS = 16 + zlib.MAX_WBITS
MAIN_ID_BASE = 100_000_000
FINALS_ID_BASE = 300_000_000
BATCH_ID_BASE = 500_000_000
HAND_ID_PREFIX = "HD"

KINDS = VOLUNTARY + (POST_ANTE, POST_SB, POST_BB, SHOWS, COLLECT, RETURN)
KIND_CODE = {k: i for i, k in enumerate(KINDS)}
# HeroHand members that are stored; `order`, `played_at` and `day` are given when read.
SUMMARY_FIELDS = tuple(
    f.name for f in fields(HeroHand) if f.name not in ("order", "played_at", "day")
)


def encode_hand(hand: PlayedHand) -> list:
    r = hand.result
    actions: list[int] = []
    for a in r.actions:
        actions += (
            a.street,
            KIND_CODE[a.kind],
            a.seat,
            a.contribution,
            a.amount,
            a.raise_to,
            int(a.all_in),
        )
    return [
        hand.played_at[11:16],
        hand.level,
        list(r.seat_numbers),
        [p.player_id for p in r.players],
        list(r.stacks),
        [c for h in r.holes for c in h],
        r.button,
        [r.sb, r.bb, r.ante],
        actions,
        list(r.board),
        list(r.won),
        sum(1 << i for i, s in enumerate(r.shown) if s),
        int(r.showdown),
        -1 if r.allin_board is None else r.allin_board,
        list(r.allin_players),
        [[amount, list(eligible)] for amount, eligible in r.allin_pots],
        sorted(hand.unmapped),
        r.positions,
        hand.equity,
        hand.ev_net,
    ]


def decode_hand(row: list, day: str, players: dict[int, Player]) -> PlayedHand:
    (
        time,
        level,
        seat_numbers,
        ids,
        stacks,
        holes,
        button,
        (sb, bb, ante),
        flat,
        board,
        won,
        shown,
        showdown,
        allin_board,
        allin_players,
        allin_pots,
        unmapped,
        positions,
        equity,
        ev_net,
    ) = row
    n = len(ids)
    actions = [
        Action(
            flat[k],
            KINDS[flat[k + 1]],
            flat[k + 2],
            flat[k + 3],
            flat[k + 4],
            flat[k + 5],
            bool(flat[k + 6]),
        )
        for k in range(0, len(flat), 7)
    ]
    committed = [0] * n
    for a in actions:
        if a.kind != COLLECT:
            committed[a.seat] += a.contribution
    result = HandResult(
        players=[players[i] for i in ids],
        seat_numbers=list(seat_numbers),
        positions=list(positions),
        stacks=list(stacks),
        holes=[(holes[2 * i], holes[2 * i + 1]) for i in range(n)],
        button=button,
        sb=sb,
        bb=bb,
        ante=ante,
        actions=actions,
        board=list(board),
        committed=committed,
        won=list(won),
        shown=[bool(shown >> i & 1) for i in range(n)],
        showdown=bool(showdown),
        allin_board=None if allin_board < 0 else allin_board,
        allin_players=tuple(allin_players),
        allin_pots=[(amount, tuple(eligible)) for amount, eligible in allin_pots],
    )
    return PlayedHand(result, frozenset(unmapped), f"{day} {time}", level, equity, ev_net)


def encode_summary(h: HeroHand) -> list:
    row = []
    for name in SUMMARY_FIELDS:
        value = getattr(h, name)
        if isinstance(value, frozenset):
            value = sorted(value)
        elif isinstance(value, tuple):
            value = list(value)
        row.append(value)
    return row


# One object per distinct set of flags: hands that share flags share the set, so counting
# hands by their flags compares objects instead of members.
_FLAG_SETS: dict[frozenset, frozenset] = {}


def _one_flag_set(flags: frozenset) -> frozenset:
    return _FLAG_SETS.setdefault(flags, flags)


def decode_summary(row: list, order: int, day: str) -> HeroHand:
    """A stored summary row: the time of day, then the SUMMARY_FIELDS."""
    time = row[0]
    values = dict(zip(SUMMARY_FIELDS, row[1:]))
    values["flags"] = _one_flag_set(frozenset(values["flags"]))
    values["opponents"] = tuple(values["opponents"])
    return HeroHand(order=order, played_at=f"{day} {time}", day=day, **values)


def player_directory(seed: int = SEED) -> dict[int, Player]:
    directory = {p.player_id: p for pool in make_pools(seed).values() for p in pool}
    for index in range(len(HERO_ACCOUNTS)):
        hero = hero_player(index)
        directory[hero.player_id] = hero
    return directory


def play_planned(plan: EntryPlan, seed: int = SEED) -> PlayedEntry:
    return play_entry(plan, make_pools(seed), "0000-00-00")


def _play_part(plans: Iterable[EntryPlan], seed: int, id_base: int, mapper=map) -> dict:
    """Plays entries and stores them with their hands in time order, ids following that order.
    `mapper` may spread the playing over processes (entries are independent)."""
    plans = list(plans)
    played = list(mapper(play_planned, plans, [seed] * len(plans)))
    return store_part(played, lambda entry, k, n: f"{HAND_ID_PREFIX}{id_base + n + 1}")


def store_part(played: list[PlayedEntry], hand_id: Callable[[PlayedEntry, int, int], str]) -> dict:
    """Played entries in their stored form, hands in time order; `hand_id`(entry, k, n) names
    the k-th hand of an entry, the n-th of the part in time order."""
    keyed = sorted(
        (
            (-e.plan.day, h.played_at[11:16], e.plan.index, k, e)
            for e in played
            for k, h in enumerate(e.hands)
        ),
        key=lambda x: x[:4],
    )
    summaries = []
    for n, (_, _, _, k, entry) in enumerate(keyed):
        summary = summarize(entry, k, hand_id(entry, k, n), n)
        summaries.append([summary.played_at[11:16]] + encode_summary(summary))
    return {
        "entries": {
            str(e.plan.index): {
                "kos": e.kos,
                "hero_seat": e.hero_seat,
                "n": len(e.hands),
                "first": e.hands[0].played_at[11:16],
                # Each hand in full, as one JSON text read only when one of them is asked for.
                "hands": json.dumps([encode_hand(h) for h in e.hands], separators=(",", ":")),
            }
            for e in played
        },
        "hands": summaries,
        "opponents": {str(k): v for k, v in sorted(opponent_counts(played).items())},
    }


def make_set(seed: int = SEED, mapper=map) -> dict:
    """The whole demo set: the accounts' everyday entries (`main`), the runs that reach the
    final table (`finals`, ids of their own) and the demo collection's import (`batch`)."""
    batch = batch_plan(BATCH_HANDS, BATCH_DAYS, batch_first_index(seed), seed + 1)
    return {
        "version": DATA_VERSION,
        "seed": seed,
        "main": _play_part(account_plan(seed), seed, MAIN_ID_BASE, mapper),
        "finals": _play_part(final_table_plan(seed), seed, FINALS_ID_BASE, mapper),
        "batch": _play_part(batch, seed, BATCH_ID_BASE, mapper),
    }


# The parts of a stored set that hold entries, in the order their hands are written.
PARTS = ("main", "finals", "batch")


# The head's member that gives the compressed size of each entry's hands, in the order they follow.
HAND_MEMBERS = "hand_members"


def write_set(data: dict, path: Path) -> None:
    """Writes the set as gzip members: first the set with each entry's hands (its "hands" text)
    replaced by the text's number and the sizes of the members that follow, then one member per
    text, which `read_set` inflates only once that entry's hands are asked for. The texts are
    most of the file and nothing a start needs; one hand asked for inflates its entry alone."""
    texts: list[str] = []
    head = dict(data)
    for part in PARTS:
        if part not in data:
            continue
        entries = {}
        for key, stored in data[part]["entries"].items():
            entries[key] = {**stored, "hands": len(texts)}
            texts.append(stored["hands"])
        head[part] = {**data[part], "entries": entries}
    members = [gzip.compress(text.encode("utf-8"), 9, mtime=0) for text in texts]
    head[HAND_MEMBERS] = [len(member) for member in members]
    first = gzip.compress(json.dumps(head, separators=(",", ":")).encode("utf-8"), 9, mtime=0)
    path.write_bytes(first + b"".join(members))


class PackedHands:
    """The hands' texts of a stored set's entries, each inflated from the file on first use."""

    def __init__(self, packed: bytes, sizes: list):
        if not all(type(size) is int and size > 0 for size in sizes) or sum(sizes) != len(packed):
            raise ValueError("the stored hands do not match their sizes")
        self._packed = packed
        self._spans: list[tuple[int, int]] = []
        start = 0
        for size in sizes:
            self._spans.append((start, start + size))
            start += size
        self._texts: dict[int, str] = {}
        self._lock = threading.Lock()

    def text(self, number: int) -> str:
        with self._lock:
            text = self._texts.get(number)
            if text is None:
                start, end = self._spans[number]
                text = zlib.decompress(self._packed[start:end], GZIP_WBITS).decode("utf-8")
                self._texts[number] = text
            return text


@dataclass(frozen=True)
class StoredHands:
    """An entry's hands (its "hands" member) in a set read from a file: their text's number."""

    packed: PackedHands
    number: int


def read_set(path: Path, seed: int = SEED) -> dict | None:
    """The stored set, or None when the file is missing or made by another version or seed.
    Each entry's "hands" is a StoredHands (see write_set) or, in a file of one member, the
    text itself; `entry_hands` reads either."""
    try:
        packed = path.read_bytes()
    except FileNotFoundError:
        return None
    # Inflated in one call and parsed as text (JSON parses text faster than bytes, which it
    # first decodes more slowly).
    inflater = zlib.decompressobj(GZIP_WBITS)
    head = inflater.decompress(packed)
    if not inflater.eof:
        raise zlib.error("incomplete or truncated stream")
    data = json.loads(head.decode("utf-8"))
    if (
        not isinstance(data, dict)
        or data.get("version") != DATA_VERSION
        or data.get("seed") != seed
    ):
        return None
    sizes = data.pop(HAND_MEMBERS, None)
    if sizes is None:
        return data
    if not isinstance(sizes, list):
        raise ValueError("the stored hands' sizes are not a list")
    hands = PackedHands(inflater.unused_data, sizes)
    for part in PARTS:
        for stored in (data.get(part) or {}).get("entries", {}).values():
            if type(stored["hands"]) is int:
                stored["hands"] = StoredHands(hands, stored["hands"])
    return data


def entry_hands(stored: dict) -> list[list]:
    """The stored rows of an entry's hands (encode_hand form)."""
    hands = stored["hands"]
    if isinstance(hands, StoredHands):
        hands = hands.packed.text(hands.number)
    return json.loads(hands)
