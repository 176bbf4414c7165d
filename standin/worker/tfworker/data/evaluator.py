"""Poker hand evaluation for five to seven cards.

`evaluate` answers one integer per hand: higher is better, equal is a tie.
The category sits above bit 20, the deciding ranks below it, four bits each,
most significant first.
"""

from __future__ import annotations

HIGH_CARD, PAIR, TWO_PAIR, TRIPS, STRAIGHT, FLUSH, FULL_HOUSE, QUADS, STRAIGHT_FLUSH = range(9)
CATEGORY_NAMES = (
    "high_card",
    "pair",
    "two_pair",
    "trips",
    "straight",
    "flush",
    "full_house",
    "quads",
    "straight_flush",
)
CATEGORY_SHIFT = 20


def _straight_high(mask: int) -> int:
    """The top rank of the highest straight within a rank mask, or -1 (the wheel tops at the
    five, rank 3)."""
    for top in range(12, 3, -1):
        run = 0b11111 << (top - 4)
        if mask & run == run:
            return top
    wheel = (1 << 12) | 0b1111
    if mask & wheel == wheel:
        return 3
    return -1


def _top_ranks(mask: int) -> tuple[int, ...]:
    return tuple(r for r in range(12, -1, -1) if mask >> r & 1)


STRAIGHT_HIGH = tuple(_straight_high(m) for m in range(1 << 13))
TOP_RANKS = tuple(_top_ranks(m) for m in range(1 << 13))


def _kickers(ranks, count: int) -> int:
    value = 0
    for i in range(count):
        value = (value << 4) | ranks[i]
    return value


def _score(category: int, ranks, count: int) -> int:
    """Category and `count` ranks, left-aligned in the five rank slots."""
    return (category << CATEGORY_SHIFT) | (_kickers(ranks, count) << (4 * (5 - count)))


def evaluate(cards) -> int:
    masks = [0, 0, 0, 0]
    counts = [0] * 13
    for c in cards:
        r = c >> 2
        masks[c & 3] |= 1 << r
        counts[r] += 1
    for suit_mask in masks:
        if len(TOP_RANKS[suit_mask]) >= 5:
            top = STRAIGHT_HIGH[suit_mask]
            if top >= 0:
                return _score(STRAIGHT_FLUSH, (top,), 1)
            return _score(FLUSH, TOP_RANKS[suit_mask], 5)
    all_mask = masks[0] | masks[1] | masks[2] | masks[3]
    quads = trips = -1
    trips2 = -1
    pairs = []
    for r in range(12, -1, -1):
        n = counts[r]
        if n == 4:
            quads = r
        elif n == 3:
            if trips < 0:
                trips = r
            elif trips2 < 0:
                trips2 = r
        elif n == 2:
            pairs.append(r)
    if quads >= 0:
        rest = TOP_RANKS[all_mask & ~(1 << quads)]
        return _score(QUADS, (quads, rest[0]), 2)
    if trips >= 0:
        pair = pairs[0] if pairs else -1
        if trips2 > pair:
            pair = trips2
        if pair >= 0:
            return _score(FULL_HOUSE, (trips, pair), 2)
    top = STRAIGHT_HIGH[all_mask]
    if top >= 0:
        return _score(STRAIGHT, (top,), 1)
    if trips >= 0:
        rest = TOP_RANKS[all_mask & ~(1 << trips)]
        return _score(TRIPS, (trips, rest[0], rest[1]), 3)
    if len(pairs) >= 2:
        hi, lo = pairs[0], pairs[1]
        rest = TOP_RANKS[all_mask & ~(1 << hi) & ~(1 << lo)]
        return _score(TWO_PAIR, (hi, lo, rest[0]), 3)
    if pairs:
        p = pairs[0]
        rest = TOP_RANKS[all_mask & ~(1 << p)]
        return _score(PAIR, (p,) + rest[:3], 4)
    return _score(HIGH_CARD, TOP_RANKS[all_mask], 5)


def category(score: int) -> int:
    return score >> CATEGORY_SHIFT


# -- seven-card tables, for enumerating many boards --
#
# Seven cards hold a flush only when five or more share a suit, and then nothing better
# than the flush (or straight flush) of that suit is possible (quads or a full house
# beside five suited cards would take eight cards). So a seven-card hand's value is
# either the value of the flush suit's ranks or the value of its rank multiset alone.
# Each card adds 5 ** rank to a rank key (at most four of a rank) and 8 ** suit to a
# suit key (at most seven of a suit); a hand's keys are the sums of its cards' keys.

RANK_KEY = tuple(5 ** (c >> 2) for c in range(52))
SUIT_KEY = tuple(8 ** (c & 3) for c in range(52))


def _flush_suit(key: int) -> int:
    for s in range(4):
        if key // 8**s % 8 >= 5:
            return s
    return -1


def _rank_values() -> dict[int, int]:
    """The value of each multiset of seven ranks (no flush), by its rank key."""
    values = {}

    def walk(rank: int, left: int, key: int, cards: list[int]) -> None:
        if left == 0:
            # Suits in turn over the cards: no suit is held more than twice.
            values[key] = evaluate([r * 4 + k % 4 for k, r in enumerate(cards)])
            return
        if rank < 0:
            return
        for n in range(min(4, left), -1, -1):
            walk(rank - 1, left - n, key + n * 5**rank, cards + [rank] * n)

    walk(12, 7, 0, [])
    return values


def _flush_values() -> list[int]:
    """The value of a flush (or straight flush) by the rank mask of its suit's cards."""
    out = [0] * (1 << 13)
    for mask in range(1 << 13):
        if len(TOP_RANKS[mask]) >= 5:
            out[mask] = evaluate([r * 4 for r in TOP_RANKS[mask]])
    return out


_TABLES: tuple[dict[int, int], list[int], tuple[int, ...]] | None = None


def seven_card_tables() -> tuple[dict[int, int], list[int], tuple[int, ...]]:
    """(value by rank key, value by a flush suit's rank mask, flush suit by suit key or -1),
    built on first use (some 0.3 s)."""
    global _TABLES
    if _TABLES is None:
        _TABLES = (_rank_values(), _flush_values(), tuple(_flush_suit(k) for k in range(8**4)))
    return _TABLES
