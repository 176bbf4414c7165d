"""All-in equity: each player's expected share of the pots once no more betting can happen.

Exact: every way of dealing the rest of the board is counted once, with the seven-card
tables of the evaluator (a flop all-in takes some 10 ms; before the flop the boards are
counted by groups that end alike, about a tenth of a second whatever the players). The
committed class-against-class table (bench/make_preflop_table.py) holds a class's exact share
against a class, averaged over the pairs of hands of the two classes that share no card: a
model of ranges, not the equity of any dealt hands.
"""

from __future__ import annotations

from functools import lru_cache
from itertools import combinations, combinations_with_replacement
from math import comb
from pathlib import Path

from .cards import all_classes
from .evaluator import RANK_KEY, SUIT_KEY, seven_card_tables

PREFLOP_TABLE_PATH = Path(__file__).resolve().parent / "preflop_hu.txt"
PREFLOP_TABLE_SCALE = 1_000_000  # the table's unit: a millionth of the pot
# The starting-hand ranking the demo's players play by, weakest class first (fixed: the
# demo's deals and charts follow it).
DEMO_RANKING_PATH = Path(__file__).resolve().parent / "demo_ranking.txt"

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


@lru_cache(maxsize=1)
def class_strength() -> dict[str, float]:
    """Each class's place among all starting hands as the demo's players rank them, 0
    (weakest) to 1 (strongest): the share of deals (weighted by how many ways each class is
    dealt) of its class and the classes ranked below it."""
    order = DEMO_RANKING_PATH.read_text(encoding="ascii").split()
    if sorted(order) != sorted(all_classes()):
        raise ValueError(f"{DEMO_RANKING_PATH} does not rank every class once")
    weight = {c: (6 if len(c) == 2 else 4 if c[2] == "s" else 12) for c in order}
    total = sum(weight.values())
    cumulative, place = 0, {}
    for c in order:
        cumulative += weight[c]
        place[c] = cumulative / total
    return place


def _pot_winners(values: list[int], pots: list[Pot]) -> tuple[int, ...]:
    """For each pot, the bit mask of the players who take it (ties share)."""
    out = []
    for _, eligible in pots:
        best = max(values[i] for i in eligible)
        mask = 0
        for i in eligible:
            if values[i] == best:
                mask |= 1 << i
        out.append(mask)
    return tuple(out)


def _flush_value(cards, suit: int) -> int:
    mask = 0
    for c in cards:
        if c & 3 == suit:
            mask |= 1 << (c >> 2)
    return seven_card_tables()[1][mask]


@lru_cache(maxsize=256)
def _outcomes(
    holes: tuple[tuple[int, int], ...],
    board_out: tuple[int, ...],
    eligible: tuple[tuple[int, ...], ...],
) -> tuple[dict, int]:
    """Every way the board can be completed: (how many completions give each outcome, all
    completions), the outcomes in the order their first completion comes when the boards are
    dealt from the lowest cards up (as `dealt_outcomes` counts them). An outcome is the tuple
    of `_pot_winners` masks of the `eligible` sets. Kept for the latest cases: an entry played
    again asks the same."""
    if not board_out:
        return _preflop_outcomes(holes, eligible)
    return dealt_outcomes(holes, board_out, eligible)


def dealt_outcomes(
    holes: tuple[tuple[int, int], ...],
    board_out: tuple[int, ...],
    eligible: tuple[tuple[int, ...], ...],
) -> tuple[dict, int]:
    """`_outcomes` by dealing every completion of the board one by one, from the lowest cards
    up (quick once the flop is out: at most 990 boards)."""
    board = list(board_out)
    pots = [(0, e) for e in eligible]
    rank_values, _, flush_suit = seven_card_tables()
    dead = set(board)
    for h in holes:
        dead.update(h)
    rest = [c for c in range(52) if c not in dead]
    missing = 5 - len(board)
    base_rank = sum(RANK_KEY[c] for c in board)
    base_suit = sum(SUIT_KEY[c] for c in board)
    hole_rank = [base_rank + RANK_KEY[a] + RANK_KEY[b] for a, b in holes]
    hole_suit = [base_suit + SUIT_KEY[a] + SUIT_KEY[b] for a, b in holes]
    rank_of = [RANK_KEY[c] for c in rest]
    suit_of = [SUIT_KEY[c] for c in rest]
    players = range(len(holes))
    # Two players and one pot between them: the outcome is just who has the better hand.
    heads_up = len(holes) == 2 and len(pots) == 1
    counts: dict = {}
    total = 0

    def finish(first: int, rank: int, suit: int, cards: tuple) -> None:
        # The last card of the board, from rest[first:]: the hot loop.
        nonlocal total
        a_rank, b_rank = hole_rank[0] + rank, hole_rank[1] + rank
        for j in range(first, len(rest)):
            r = rank_of[j]
            s = suit + suit_of[j]
            if heads_up:
                fa = flush_suit[s + hole_suit[0]]
                fb = flush_suit[s + hole_suit[1]]
                if fa < 0 and fb < 0:
                    va = rank_values[a_rank + r]
                    vb = rank_values[b_rank + r]
                else:
                    full = board + list(cards) + [rest[j]]
                    va = (
                        rank_values[a_rank + r]
                        if fa < 0
                        else _flush_value(full + list(holes[0]), fa)
                    )
                    vb = (
                        rank_values[b_rank + r]
                        if fb < 0
                        else _flush_value(full + list(holes[1]), fb)
                    )
                key: int | tuple[int, ...] = 1 if va > vb else 2 if vb > va else 3
            else:
                values = []
                for i in players:
                    f = flush_suit[s + hole_suit[i]]
                    if f < 0:
                        values.append(rank_values[hole_rank[i] + rank + r])
                    else:
                        values.append(
                            _flush_value(board + list(cards) + [rest[j]] + list(holes[i]), f)
                        )
                key = _pot_winners(values, pots)
            counts[key] = counts.get(key, 0) + 1
        total += len(rest) - first

    def deal(first: int, left: int, rank: int, suit: int, cards: tuple) -> None:
        if left == 1:
            finish(first, rank, suit, cards)
            return
        for j in range(first, len(rest) - left + 1):
            deal(j + 1, left - 1, rank + rank_of[j], suit + suit_of[j], cards + (rest[j],))

    if missing == 0:
        values = [
            rank_values[hole_rank[i]]
            if flush_suit[hole_suit[i]] < 0
            else _flush_value(board + list(holes[i]), flush_suit[hole_suit[i]])
            for i in players
        ]
        return {_pot_winners(values, pots): 1}, 1
    deal(0, missing, 0, 0, ())
    if heads_up:
        # Back to masks: 1 the first player, 2 the second, 3 both.
        counts = {(k,): v for k, v in counts.items()}
    return counts, total


def _rank_multisets(free: list[int], size: int) -> list[tuple[tuple[int, ...], int, int]]:
    """Every multiset of `size` ranks that `free[rank]` cards per rank allow: (its ranks in
    ascending order, how many sets of cards it stands for, its rank key)."""
    out = []
    for ranks in combinations_with_replacement(range(13), size):
        ways = 1
        for r in set(ranks):
            ways *= comb(free[r], ranks.count(r))
        if ways:
            out.append((ranks, ways, sum(RANK_KEY[r * 4] for r in ranks)))
    return out


def _board_number(cards: list[int]) -> int:
    """A board's place in dealing order: boards compare as their cards from the lowest up."""
    number = 0
    for c in sorted(cards):
        number = number * 52 + c
    return number


def _preflop_outcomes(
    holes: tuple[tuple[int, int], ...], eligible: tuple[tuple[int, ...], ...]
) -> tuple[dict, int]:
    """`_outcomes` with no card of the board out, by groups of boards that end alike.

    Five board cards hold at most one suit three times or more, and a player has a flush only
    with five of a suit among his seven cards. So the boards that give someone a flush are
    those with at least `need[s]` cards of one suit s (5 less the most cards of s in one
    hand); their outcome follows from the ranks of that suit on the board and the ranks of the
    others. Every other board's outcome follows from its ranks alone. Each group is weighed
    once by how many boards it holds, and each outcome is placed where the lowest board that
    gives it comes in dealing order (some 30 times quicker than dealing every board)."""
    rank_values, flush_values, _ = seven_card_tables()
    pots = [(0, e) for e in eligible]
    players = range(len(holes))
    dead = {c for h in holes for c in h}
    free_suits = [[t for t in range(4) if r * 4 + t not in dead] for r in range(13)]
    hole_rank = [RANK_KEY[a] + RANK_KEY[b] for a, b in holes]
    # Per player and suit: the ranks he holds of it (a bit mask) and how many.
    suited_mask = [[0] * 4 for _ in players]
    suited_count = [[0] * 4 for _ in players]
    for i, hole in enumerate(holes):
        for c in hole:
            suited_mask[i][c & 3] |= 1 << (c >> 2)
            suited_count[i][c & 3] += 1
    need = [5 - max(suited_count[i][s] for i in players) for s in range(4)]
    counts: dict = {}
    lowest: dict = {}  # outcome -> the number of the lowest board that gives it
    flush_boards: dict[int, int] = {}  # rank key -> boards of those ranks that give a flush

    for s in range(4):
        # The boards with k >= need[s] cards of suit s: those k ranks, and the other cards of
        # any other suit (no other suit can reach three of them).
        suit_free = [r for r in range(13) if s in free_suits[r]]
        other_suits = [[t for t in free_suits[r] if t != s] for r in range(13)]
        other_free = [len(suits) for suits in other_suits]
        for k in range(need[s], min(5, len(suit_free)) + 1):
            others = [
                (
                    ways,
                    key,
                    [r * 4 + t for r in set(ranks) for t in other_suits[r][: ranks.count(r)]],
                )
                for ranks, ways, key in _rank_multisets(other_free, 5 - k)
            ]
            for flush_ranks in combinations(suit_free, k):
                mask = 0
                for r in flush_ranks:
                    mask |= 1 << r
                suited_key = sum(RANK_KEY[r * 4] for r in flush_ranks)
                suited_cards = [r * 4 + s for r in flush_ranks]
                flushes = [
                    flush_values[mask | suited_mask[i][s]] if k + suited_count[i][s] >= 5 else -1
                    for i in players
                ]
                for ways, other_key, low_cards in others:
                    rank_key = suited_key + other_key
                    values = [
                        flushes[i] if flushes[i] >= 0 else rank_values[hole_rank[i] + rank_key]
                        for i in players
                    ]
                    outcome = _pot_winners(values, pots)
                    counts[outcome] = counts.get(outcome, 0) + ways
                    flush_boards[rank_key] = flush_boards.get(rank_key, 0) + ways
                    number = _board_number(suited_cards + low_cards)
                    if number < lowest.get(outcome, number + 1):
                        lowest[outcome] = number

    held = [0] * 4

    def lowest_plain(ranks: tuple[int, ...], at: int, cards: list[int]) -> bool:
        """Completes `cards` with the lowest cards of `ranks[at:]` (same ranks in rising
        suits) that leave every suit short of a flush; False when none do."""
        if at == len(ranks):
            return True
        r = ranks[at]
        above = cards[-1] & 3 if at and ranks[at - 1] == r else -1
        for t in free_suits[r]:
            if t > above and held[t] + 1 < need[t]:
                held[t] += 1
                cards.append(r * 4 + t)
                if lowest_plain(ranks, at + 1, cards):
                    held[t] -= 1
                    return True
                held[t] -= 1
                cards.pop()
        return False

    free = [len(suits) for suits in free_suits]
    for ranks, ways, rank_key in _rank_multisets(free, 5):
        plain = ways - flush_boards.get(rank_key, 0)
        if not plain:
            continue
        values = [rank_values[hole_rank[i] + rank_key] for i in players]
        outcome = _pot_winners(values, pots)
        counts[outcome] = counts.get(outcome, 0) + plain
        # The lowest board of these ranks bounds the lowest plain one from below.
        bound = [r * 4 + t for r in set(ranks) for t in free_suits[r][: ranks.count(r)]]
        if outcome in lowest and lowest[outcome] <= _board_number(bound):
            continue
        cards: list[int] = []
        found = lowest_plain(ranks, 0, cards)
        assert found, "a plain board of these ranks is counted"
        number = _board_number(cards)
        if number < lowest.get(outcome, number + 1):
            lowest[outcome] = number

    total = comb(52 - len(dead), 5)
    assert sum(counts.values()) == total
    return {outcome: counts[outcome] for outcome in sorted(counts, key=lowest.__getitem__)}, total


def expected_shares(holes: list[tuple[int, int]], board: list[int], pots: list[Pot]) -> list[float]:
    """Expected chips each player takes from `pots`, with `board` the cards already out: every
    way of dealing the rest of the board counted once (exact)."""
    shares = [0.0] * len(holes)
    contested = [(amount, eligible) for amount, eligible in pots if len(eligible) > 1]
    for amount, eligible in pots:
        if len(eligible) == 1:
            shares[eligible[0]] += amount
    if not contested:
        return shares
    counts, total = _outcomes(
        tuple((a, b) for a, b in holes), tuple(board), tuple(e for _, e in contested)
    )
    for key, count in counts.items():
        weight = count / total
        for (amount, _), mask in zip(contested, key):
            winners = [i for i in range(len(holes)) if mask >> i & 1]
            part = amount * weight / len(winners)
            for i in winners:
                shares[i] += part
    return shares
