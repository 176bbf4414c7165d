"""The identified opponents: per opponent, his hands together with the hero and what they show
of his play, counted once per state of the set from the decision index."""

from __future__ import annotations

import threading
from collections import Counter
from dataclasses import dataclass

from .database import Database
from .decision_index import DecisionIndex, after_warming, decision_index
from .decisions import SeatHand
from .player_notes import demo_ai_notes

# Opponents seen in fewer hands than this have no type yet ("unknown").
TYPE_MIN_HANDS = 20


@dataclass
class Opponent:
    player_id: int
    nickname: str
    brand: str
    type: str
    seats: list[SeatHand]  # in time order
    flags: Counter
    tournaments: int
    last_seen: str
    postflop_aggressive: int
    postflop_calls: int
    net_bb: float

    @property
    def hands(self) -> int:
        return len(self.seats)


@dataclass
class OpponentTable:
    index: DecisionIndex
    by_id: dict[int, Opponent]
    ai_notes: dict[int, dict]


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


def _build(db: Database, index: DecisionIndex) -> OpponentTable:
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
    return OpponentTable(index, by_id, ai_notes)


_TABLES: list = []
_LOCK = threading.Lock()


def opponent_table(db: Database) -> OpponentTable:
    index = decision_index(db)
    with _LOCK:
        for seen, table in _TABLES:
            if seen is index:
                return table
        table = _build(db, index)
        _TABLES[:] = [(index, table)] + _TABLES[:1]
        return table


@after_warming
def _warm_table(db: Database, index: DecisionIndex) -> None:
    """The opponents of each new state of the set, counted in the background."""
    opponent_table(db)
