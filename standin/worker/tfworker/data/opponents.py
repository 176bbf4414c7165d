"""The identified opponents: per opponent, his hands together with the hero and what they show
of his play, counted once per state of the set from the decision index.

The list of opponents of the packaged set (what the list and the notes screens show) is also
shipped beside the set (see shipped.py), so those screens answer at once while the index of a
first start is still being built; any other state of the set is counted from its index."""

from __future__ import annotations

import hashlib
import threading
from collections import Counter
from dataclasses import dataclass, fields

from . import shipped
from .database import Database, View
from .decision_cache import READER_SOURCES
from . import decision_cache
from .decision_index import DecisionIndex, PoolTotals, after_warming, built_index, decision_index
from .decisions import SeatHand
from .generator import HeroHand
from .player_notes import demo_ai_notes
from ..protocol import log

# Opponents seen in fewer hands than this have no type yet ("unknown").
TYPE_MIN_HANDS = 20
# The code the opponents' list is counted by (paths under the worker package).
LIST_SOURCES = tuple(
    f"data/{name}"
    for name in READER_SOURCES
    + ("opponents.py", "decision_index.py", "player_notes.py", "players.py", "database.py")
)


@dataclass
class OpponentSummary:
    """What the list of opponents shows of one of them."""

    player_id: int
    nickname: str
    brand: str
    type: str
    hands: int
    flags: Counter
    tournaments: int
    last_seen: str
    postflop_aggressive: int
    postflop_calls: int
    net_bb: float


@dataclass
class Opponent(OpponentSummary):
    seats: list[SeatHand]  # in time order


@dataclass
class OpponentList:
    """The opponents of a state of the set as the list shows them, the demo's AI notes and
    every opponent seat together (the pool)."""

    by_id: dict[int, OpponentSummary]
    ai_notes: dict[int, dict]
    pool: PoolTotals


@dataclass
class OpponentTable(OpponentList):
    by_id: dict[int, Opponent]  # type: ignore[assignment]
    index: DecisionIndex


@dataclass
class OpponentPages:
    """One opponent and what his pages show beside him."""

    opponent: Opponent
    table: OpponentList
    hands: dict[int, HeroHand]  # order -> hand, every hand of the state of the set
    hero_seats: dict[int, SeatHand]  # order -> the hero's seat, at least in his hands


def count_seats(seats: list[SeatHand]) -> tuple[Counter, int, int, float]:
    flags: Counter = Counter()
    aggressive = calls = 0
    net = 0.0
    for s in seats:
        flags.update(s.flags)
        aggressive += s.postflop_aggressive
        calls += s.postflop_calls
        net += s.net_bb
    return flags, aggressive, calls, net


def build_table(db: Database, index: DecisionIndex) -> OpponentTable:
    """The opponents of the state of the set `index` is of, counted from it."""
    by_id: dict[int, Opponent] = {}
    view_entries = db.view.entries
    for player_id, seats in index.player_seats.items():
        player = db.players[player_id]
        flags, aggressive, calls, net = count_seats(seats)
        hands = [index.hands[s.hand] for s in seats]
        by_id[player_id] = Opponent(
            player_id=player_id,
            nickname=player.nickname,
            brand=player.brand,
            type=player.kind if len(seats) >= TYPE_MIN_HANDS else "unknown",
            hands=len(seats),
            seats=seats,
            flags=flags,
            tournaments=len({view_entries[h.entry].tournament_id for h in hands}),
            last_seen=max(h.played_at for h in hands),
            postflop_aggressive=aggressive,
            postflop_calls=calls,
            net_bb=net,
        )
    played_at = {order: h.played_at for order, h in index.hands.items()}
    kinds = {pid: o.type for pid, o in by_id.items()}
    ai_notes = demo_ai_notes(index.player_seats, kinds, played_at, db.seed)
    return OpponentTable(by_id=by_id, ai_notes=ai_notes, pool=index.pool_totals, index=index)


_TABLES: list = []
_LOCK = threading.Lock()


def opponent_table(db: Database) -> OpponentTable:
    index = decision_index(db)
    with _LOCK:
        for seen, table in _TABLES:
            if seen is index:
                return table
        table = build_table(db, index)
        _TABLES[:] = [(index, table)] + _TABLES[:1]
        return table


@after_warming
def _warm_table(db: Database, index: DecisionIndex) -> None:
    """The opponents of each new state of the set, counted in the background."""
    opponent_table(db)


# -- the list shipped with the packaged set --

# The members of an opponent shipped as they are; times (which move with the day the worker
# starts) are shipped as the hand they are the time of.
SUMMARY_MEMBERS = (
    "player_id",
    "type",
    "hands",
    "flags",
    "tournaments",
    "postflop_aggressive",
    "postflop_calls",
    "net_bb",
)


def list_key(view: View, set_digest: str, sources: tuple[str, ...] = LIST_SOURCES) -> str:
    """The key of the opponents' list of this state of the set (of the stored set
    `set_digest`): its hands and the code that counts them (`sources`)."""
    hands = hashlib.sha256("\0".join(h.hand_id for h in view.hands).encode()).hexdigest()
    return shipped.source_key(sources, set_digest, hands)


def list_payload(table: OpponentList, view: View) -> dict:
    """The opponents' list of this state of the set as shipped (`shipped_list` reads it back),
    in the table's order."""
    hand_at = {h.played_at: h.order for h in view.hands}
    return {
        "opponents": [
            [dict(o.flags) if name == "flags" else getattr(o, name) for name in SUMMARY_MEMBERS]
            + [hand_at[o.last_seen]]
            for o in table.by_id.values()
        ],
        "ai_notes": [
            [player_id, {**note, "written_at": hand_at[note["written_at"]]}]
            for player_id, note in table.ai_notes.items()
        ],
        "pool": [
            table.pool.seats,
            dict(table.pool.flags),
            table.pool.postflop_aggressive,
            table.pool.postflop_calls,
            table.pool.net_bb,
        ],
    }


# The shipped list read back: [(the hands of the state it is of, the list or None)].
_SHIPPED: list = []


def shipped_list(db: Database, view: View) -> OpponentList | None:
    """The opponents' list of this state of the set when the one shipped with the set is its
    own, else None (another set, or hands added to it)."""
    digest = shipped.digest_of(db)
    if digest is None:
        return None
    kept = _SHIPPED
    if kept and kept[0][0] is view.hands:
        return kept[0][1]
    payload = shipped.read_json(shipped.OPPONENTS_FILE, list_key(view, digest))
    found = None
    if isinstance(payload, dict):
        played_at = {h.order: h.played_at for h in view.hands}
        by_id: dict[int, OpponentSummary] = {}
        for *row, last_seen in payload["opponents"]:
            values = dict(zip(SUMMARY_MEMBERS, row))
            player = db.players[values.pop("player_id")]
            by_id[player.player_id] = OpponentSummary(
                player_id=player.player_id,
                nickname=player.nickname,
                brand=player.brand,
                flags=Counter(values.pop("flags")),
                last_seen=played_at[last_seen],
                **values,
            )
        notes = {
            player_id: {**note, "written_at": played_at[note["written_at"]]}
            for player_id, note in payload["ai_notes"]
        }
        seats, flags, aggressive, calls, net = payload["pool"]
        found = OpponentList(
            by_id, notes, PoolTotals(seats, Counter(flags), aggressive, calls, net)
        )
    _SHIPPED[:] = [(view.hands, found)]
    return found


def opponent_list(db: Database) -> OpponentList:
    """The opponents of the current state of the set as the list shows them: the shipped list
    when it is this state's (without waiting for the index), else counted from the index."""
    return shipped_list(db, db.view) or opponent_table(db)


# The code each opponent's seats are picked out by (beside that which reads them).
SEATS_SOURCES = LIST_SOURCES + ("data/decision_cache.py",)


def seats_key(view: View, set_digest: str) -> str:
    """The key of each opponent's seats of this state of the set (of the stored set
    `set_digest`), shipped apart."""
    return list_key(view, set_digest, SEATS_SOURCES)


def seats_groups(table: OpponentTable) -> dict[int, tuple[list[SeatHand], list[SeatHand]]]:
    """Each opponent's seats and the hero's seat in those hands, as shipped."""
    hero = table.index.hero_seats
    return {
        player_id: (o.seats, [hero[s.hand] for s in o.seats if s.hand in hero])
        for player_id, o in table.by_id.items()
    }


# The shipped seats of a state of the set, read for the opponent pages asked before its index
# is built: [(its hands, the seats file or None, its hands by order)].
_SEATS: list = []
_SEATS_LOCK = threading.Lock()


def _shipped_seats(
    view: View, digest: str, player_id: int
) -> tuple[list[SeatHand], dict[int, SeatHand], dict[int, HeroHand]] | None:
    """The opponent's seats, the hero's seat in each of those hands and every hand by order,
    from the seats shipped for this state of the set; None when they are not its own."""
    with _SEATS_LOCK:
        if not (_SEATS and _SEATS[0][0] is view.hands):
            found = decision_cache.player_seats(shipped.SEATS_FILE, seats_key(view, digest))
            _SEATS[:] = [(view.hands, found, {h.order: h for h in view.hands})]
        _, found, hands = _SEATS[0]
    if found is None:
        return None
    try:
        his = found.of_player(player_id)
    except (OSError, *decision_cache.UNUSABLE) as exc:
        log(f"unused player seats of {player_id} ({exc})")
        return None
    return None if his is None else (*his, hands)


def opponent_pages(db: Database, player_id: int) -> OpponentPages | None:
    """The opponent `player_id` of the current state of the set with what his pages show
    beside him, or None when there is no such opponent. Before the index of the packaged set
    is built, he is taken from what is shipped with it (without waiting for the index)."""
    view = db.view
    if built_index(view) is not None:
        listed = None
        with _SEATS_LOCK:
            _SEATS.clear()  # the index holds the seats now
    else:
        listed = shipped_list(db, view)
    digest = shipped.digest_of(db)
    if listed is not None and digest is not None:
        summary = listed.by_id.get(player_id)
        if summary is None:
            return None
        found = _shipped_seats(view, digest, player_id)
        if found is not None:
            seats, hero_seats, hands = found
            members = {f.name: getattr(summary, f.name) for f in fields(OpponentSummary)}
            return OpponentPages(Opponent(**members, seats=seats), listed, hands, hero_seats)
    table = opponent_table(db)
    o = table.by_id.get(player_id)
    if o is None:
        return None
    return OpponentPages(o, table, table.index.hands, table.index.hero_seats)
