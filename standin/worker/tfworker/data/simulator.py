"""One no-limit hold'em hand at a tournament table, played out from a shuffled deck.

Antes and blinds, four betting streets, all-ins with side pots, uncalled
bets returned, a showdown decided by the evaluator and collects that add up
to the pot. Every player decides by his playing style (players.Style).
"""

from __future__ import annotations

import random
from dataclasses import dataclass, field

from .cards import hand_class
from .equity import Pot, class_strength, expected_shares
from .evaluator import PAIR, TWO_PAIR, category, evaluate
from .players import Player

PREFLOP, FLOP, TURN, RIVER, SHOWDOWN = range(5)
STREETS = ("PREFLOP", "FLOP", "TURN", "RIVER", "SHOWDOWN")

FOLD, CHECK, CALL, BET, RAISE = "folds", "checks", "calls", "bets", "raises"
POST_ANTE, POST_SB, POST_BB = "posts the ante", "posts small blind", "posts big blind"
SHOWS, COLLECT, RETURN = "shows", "collect", "return"
VOLUNTARY = (FOLD, CHECK, CALL, BET, RAISE)

# The seats after the big blind, first to act first, by the number of players.
EARLY_POSITIONS = {
    3: (),
    4: ("CO",),
    5: ("HJ", "CO"),
    6: ("LJ", "HJ", "CO"),
    7: ("UTG", "LJ", "HJ", "CO"),
    8: ("UTG", "UTG1", "LJ", "HJ", "CO"),
    9: ("UTG", "UTG1", "UTG2", "LJ", "HJ", "CO"),
}

# What the last hand of an entry has to bring about (see generator.play_entry).
FORCE_NONE, FORCE_HERO_BUSTS, FORCE_HERO_WINS_ALL = range(3)


def positions(count: int) -> list[str]:
    """Position codes by seats in order from the button: BTN, SB, BB, then the first to act
    onwards."""
    if count == 2:
        return ["SB", "BB"]
    return ["BTN", "SB", "BB"] + list(EARLY_POSITIONS[count])


@dataclass(slots=True)
class Action:
    street: int
    kind: str
    seat: int  # index into the hand's seats
    contribution: int = 0
    amount: int = 0
    raise_to: int = 0
    all_in: bool = False


@dataclass
class HandResult:
    players: list[Player]
    seat_numbers: list[int]
    positions: list[str]
    stacks: list[int]  # at the start
    holes: list[tuple[int, int]]
    button: int  # index of the button seat
    sb: int
    bb: int
    ante: int
    actions: list[Action]
    board: list[int]  # cards dealt, 0 to 5
    committed: list[int]  # chips each put in, after returns
    won: list[int]  # chips each collected
    shown: list[bool]
    showdown: bool
    # When the money went in with no betting left: the board then, the players still in
    # and the pots, so the expected shares can be worked out later.
    allin_board: int | None = None
    allin_players: tuple[int, ...] = ()
    allin_pots: list[Pot] = field(default_factory=list)

    @property
    def total_pot(self) -> int:
        return sum(self.committed)

    def final_stacks(self) -> list[int]:
        return [s - c + w for s, c, w in zip(self.stacks, self.committed, self.won)]

    def expected_shares(self) -> list[float] | None:
        if self.allin_board is None:
            return None
        holes = [self.holes[i] for i in self.allin_players]
        local = {p: k for k, p in enumerate(self.allin_players)}
        pots = [(amount, tuple(local[i] for i in eligible)) for amount, eligible in self.allin_pots]
        shares = expected_shares(holes, self.board[: self.allin_board], pots)
        out = [0.0] * len(self.players)
        for k, p in enumerate(self.allin_players):
            out[p] = shares[k]
        return out


class _Table:
    """The running state of one hand."""

    def __init__(self, players, stacks, button, sb, bb, ante, rng, hero, force):
        self.players = players
        self.n = len(players)
        self.stack = list(stacks)
        self.start = list(stacks)
        self.button = button
        self.sbv, self.bbv, self.ante = sb, bb, ante
        self.rng = rng
        self.hero = hero
        self.force = force
        self.bet = [0] * self.n
        self.committed = [0] * self.n
        self.folded = [False] * self.n
        self.actions: list[Action] = []
        self.street = PREFLOP
        self.current = 0  # the bet to match on this street
        self.min_raise = bb
        self.raises = 0  # raises on this street (the big blind counts as none)
        self.aggressor = -1  # last raiser preflop / bettor on the last street
        deck = rng.sample(range(52), 2 * self.n + 5)
        self.holes = [(deck[2 * i], deck[2 * i + 1]) for i in range(self.n)]
        self.deck_board = deck[2 * self.n : 2 * self.n + 5]
        self.board: list[int] = []
        strength = class_strength()
        self.pf_strength = [strength[hand_class(*h)] for h in self.holes]
        self.forced_caller = -1

    # -- helpers --
    def order_from(self, first: int) -> list[int]:
        return [(first + k) % self.n for k in range(self.n)]

    def live(self) -> list[int]:
        return [i for i in range(self.n) if not self.folded[i]]

    def can_act(self, i: int) -> bool:
        return not self.folded[i] and self.stack[i] > 0

    def put(
        self, i: int, kind: str, chips: int, amount: int = 0, raise_to: int = 0, to_bet: bool = True
    ) -> None:
        chips = min(chips, self.stack[i])
        self.stack[i] -= chips
        self.committed[i] += chips
        if to_bet:
            self.bet[i] += chips
        self.actions.append(
            Action(self.street, kind, i, chips, amount or chips, raise_to, self.stack[i] == 0)
        )

    # -- the forced bets --
    def post_forced(self) -> None:
        if self.ante:
            for i in self.order_from((self.button + 1) % self.n):
                self.put(i, POST_ANTE, self.ante, to_bet=False)
        if self.n == 2:
            sb_seat, bb_seat = self.button, (self.button + 1) % 2
        else:
            sb_seat, bb_seat = (self.button + 1) % self.n, (self.button + 2) % self.n
        if self.stack[sb_seat] > 0:
            self.put(sb_seat, POST_SB, self.sbv)
        if self.stack[bb_seat] > 0:
            self.put(bb_seat, POST_BB, self.bbv)
        self.current = max(self.bet)
        self.min_raise = self.bbv
        self.bb_seat = bb_seat

    # -- decisions --
    def decide(self, i: int) -> tuple[str, int]:
        """(kind, the bet level to reach for bets and raises)."""
        to_call = self.current - self.bet[i]
        stack = self.stack[i]
        all_in_to = self.bet[i] + stack
        if self.force != FORCE_NONE:
            return self.decide_forced(i, to_call, all_in_to)
        style = self.players[i].style
        rng = self.rng
        pot = sum(self.committed)
        if self.street == PREFLOP:
            s = self.pf_strength[i]
            depth = (stack + self.bet[i]) / self.bbv
            if self.raises == 0 and self.current <= self.bbv:
                # Unopened or limped.
                first_in = self.current == self.bbv and all(
                    a.kind != CALL for a in self.actions if a.street == PREFLOP
                )
                seat_index = (i - self.button) % self.n
                late = 1.0 if seat_index in (0, 1) else 0.55 + 0.45 * (1 - seat_index / self.n)
                width = style.open_range * late * (1.25 if self.n <= 4 else 1.0)
                if depth <= 12:
                    if s >= 1 - min(0.9, width * (1.6 + (12 - depth) / 8)):
                        return RAISE, all_in_to
                    return (CHECK, 0) if to_call == 0 else (FOLD, 0)
                if s >= 1 - width:
                    size = self.bbv * (2 if rng.random() < 0.6 else 2.5 if depth > 25 else 2.2)
                    if not first_in:
                        size += self.bbv * sum(
                            1 for a in self.actions if a.street == PREFLOP and a.kind == CALL
                        )
                    return RAISE, min(all_in_to, int(size))
                if to_call == 0:
                    return CHECK, 0
                if s >= 1 - width * 1.8 and rng.random() < style.limp:
                    return CALL, 0
                if i == self.bb_seat or (to_call <= self.bbv // 2 and rng.random() < style.limp):
                    return CALL, 0
                return FOLD, 0
            # Facing a raise.
            facing_allin = (
                self.current >= all_in_to or self.aggressor >= 0 and self.stack[self.aggressor] == 0
            )
            price = to_call / max(1, pot + to_call)
            if facing_allin or to_call >= stack * 0.45:
                need = style.call_allin * (1.0 + 1.6 * max(0.0, 0.5 - price)) + (
                    0.08 if depth < 15 else 0
                )
                return (CALL, 0) if s >= 1 - need else (FOLD, 0)
            if self.raises == 1:
                if s >= 1 - style.three_bet:
                    if depth <= 22:
                        return RAISE, all_in_to
                    return RAISE, min(all_in_to, int(self.current * (3 if self.n > 2 else 2.8)))
                bonus = 0.12 if i == self.bb_seat else 0
                return (CALL, 0) if s >= 1 - style.call_range - bonus else (FOLD, 0)
            if s >= 0.975 or (s >= 0.95 and rng.random() < style.aggression):
                return RAISE, all_in_to
            return (CALL, 0) if s >= 1 - style.call_range * 0.35 else (FOLD, 0)
        # Postflop: how good the hand is now.
        score = evaluate(list(self.holes[i]) + self.board)
        cat = category(score)
        top_board = max(c >> 2 for c in self.board)
        pair_rank = (score >> 16) & 0xF
        if cat >= TWO_PAIR:
            tier = 2
        elif cat == PAIR and pair_rank >= top_board:
            tier = 1
        elif cat == PAIR:
            tier = 1 if rng.random() < 0.5 else 0
        else:
            tier = 0
        if to_call == 0:
            bet_chance = (0.75, 0.5, style.bluff)[2 - tier] * (0.6 + 0.8 * style.aggression)
            if self.aggressor == i:
                bet_chance += 0.2
            if rng.random() < bet_chance:
                size = max(self.bbv, int(pot * (0.33 + 0.42 * rng.random())))
                return BET, min(all_in_to, size)
            return CHECK, 0
        price = to_call / max(1, pot + to_call)
        if tier == 2:
            if rng.random() < 0.25 + 0.4 * style.aggression:
                return RAISE, min(
                    all_in_to, self.current * 3 if self.current * 3 < stack * 0.6 else all_in_to
                )
            return CALL, 0
        if tier == 1:
            keep = style.call_down * (1.3 - price * 1.5)
            return (CALL, 0) if rng.random() < keep else (FOLD, 0)
        if rng.random() < style.bluff * 0.12:
            return RAISE, min(all_in_to, self.current * 3)
        return (CALL, 0) if rng.random() < style.call_down * 0.15 * (1 - price) else (FOLD, 0)

    def decide_forced(self, i: int, to_call: int, all_in_to: int) -> tuple[str, int]:
        """The last hand of an entry: the hero and one opponent get all their chips in."""
        if i == self.hero or i == self.forced_caller:
            if self.current < all_in_to:
                return RAISE, all_in_to
            return CALL, 0
        return (CHECK, 0) if to_call == 0 else (FOLD, 0)

    # -- a betting round --
    def betting_round(self, first: int) -> None:
        order = self.order_from(first)
        needs = [i for i in order if self.can_act(i)]
        if len(needs) <= 1 and all(self.bet[i] >= self.current for i in needs):
            return
        pending = set(needs)
        pointer = 0
        while pending:
            if len(self.live()) <= 1:
                return
            i = order[pointer % self.n]
            pointer += 1
            if i not in pending:
                continue
            pending.discard(i)
            if not self.can_act(i):
                continue
            others_can_act = any(self.can_act(j) for j in range(self.n) if j != i)
            kind, level = self.decide(i)
            to_call = self.current - self.bet[i]
            if kind in (BET, RAISE):
                if not others_can_act and to_call >= 0:
                    # Nobody left to answer a raise: just call (or check).
                    kind, level = (CALL, 0) if to_call > 0 else (CHECK, 0)
                elif level <= self.current:
                    kind = CALL if to_call > 0 else CHECK
                else:
                    all_in_to = self.bet[i] + self.stack[i]
                    level = min(all_in_to, max(level, self.current + self.min_raise))
                    if self.current == 0:
                        kind = BET
                    else:
                        kind = RAISE
            if kind == CHECK and to_call > 0:
                kind = FOLD
            if kind == FOLD and to_call == 0:
                kind = CHECK
            if kind == FOLD:
                self.folded[i] = True
                self.actions.append(Action(self.street, FOLD, i))
            elif kind == CHECK:
                self.actions.append(Action(self.street, CHECK, i))
            elif kind == CALL:
                self.put(i, CALL, to_call)
            else:
                increment = level - self.current
                chips = level - self.bet[i]
                if kind == BET:
                    self.put(i, BET, chips)
                else:
                    self.put(i, RAISE, chips, amount=increment, raise_to=level)
                if increment >= self.min_raise:
                    self.min_raise = increment
                    pending = {j for j in order if j != i and self.can_act(j)}
                else:
                    pending |= {
                        j for j in order if j != i and self.can_act(j) and self.bet[j] < level
                    }
                self.current = level
                self.raises += 1
                self.aggressor = i

    def return_uncalled(self) -> None:
        top = max(self.bet)
        if top == 0:
            return
        leader = self.bet.index(top)
        second = max(b for j, b in enumerate(self.bet) if j != leader)
        excess = top - second
        if excess > 0:
            self.bet[leader] -= excess
            self.committed[leader] -= excess
            self.stack[leader] += excess
            self.actions.append(Action(self.street, RETURN, leader, -excess, excess))

    def end_street(self) -> None:
        self.return_uncalled()
        self.bet = [0] * self.n
        self.current = 0
        self.min_raise = self.bbv
        self.raises = 0

    def pots(self) -> list[Pot]:
        return side_pots(self.committed, self.live())


def side_pots(committed: list[int], live: list[int]) -> list[Pot]:
    """The main pot and the side pots: each level of a live player's total makes one pot of
    everybody's chips up to that level, which the live players who reached it can win."""
    levels = sorted({committed[i] for i in live})
    out: list[Pot] = []
    previous = 0
    for level in levels:
        amount = sum(min(c, level) - min(c, previous) for c in committed)
        if amount > 0:
            out.append((amount, tuple(i for i in live if committed[i] >= level)))
        previous = level
    return out


def play_hand(
    players: list[Player],
    stacks: list[int],
    seat_numbers: list[int],
    button: int,
    sb: int,
    bb: int,
    ante: int,
    rng: random.Random,
    hero: int,
    force: int = FORCE_NONE,
    forced_caller: int = -1,
) -> HandResult:
    t = _Table(players, stacks, button, sb, bb, ante, rng, hero, force)
    t.forced_caller = forced_caller
    t.post_forced()
    n = t.n
    first_preflop = (t.bb_seat + 1) % n
    allin_at = None
    for street in (PREFLOP, FLOP, TURN, RIVER):
        if street != PREFLOP:
            t.street = street
            t.board = t.deck_board[: 3 if street == FLOP else 4 if street == TURN else 5]
            first = (button + 1) % n if n > 2 else (button + 1) % 2
            t.aggressor = t.aggressor if street == FLOP else -1
        else:
            first = first_preflop
        t.betting_round(first)
        t.end_street()
        if len(t.live()) <= 1:
            break
        if sum(1 for i in t.live() if t.stack[i] > 0) <= 1:
            allin_at = len(t.board)
            break
    live = t.live()
    showdown = len(live) >= 2
    if showdown:
        t.board = list(t.deck_board)
    pots = t.pots()
    won = [0] * n
    shown = [False] * n
    if showdown:
        scores = {i: evaluate(list(t.holes[i]) + t.board) for i in live}
        t.street = SHOWDOWN
        # Players show in turn from the left of the button; one who cannot win any pot may muck,
        # unless he is all in.
        best_shown = -1
        for i in t.order_from((button + 1) % n):
            if i not in scores:
                continue
            beaten = scores[i] < best_shown and len(pots) == 1
            if beaten and t.stack[i] > 0 and rng.random() < 0.5:
                continue
            shown[i] = True
            best_shown = max(best_shown, scores[i])
            t.actions.append(Action(SHOWDOWN, SHOWS, i))
        seat_order = t.order_from((button + 1) % n)
        for amount, eligible in pots:
            best = max(scores[i] for i in eligible)
            winners = [i for i in seat_order if i in eligible and scores[i] == best]
            part, odd = divmod(amount, len(winners))
            for k, i in enumerate(winners):
                won[i] += part + (1 if k < odd else 0)
    else:
        won[live[0]] = sum(amount for amount, _ in pots)
    for i in t.order_from((button + 1) % n):
        if won[i]:
            t.actions.append(Action(t.street, COLLECT, i, 0, won[i]))
    result = HandResult(
        players=players,
        seat_numbers=seat_numbers,
        positions=[""] * n,
        stacks=list(stacks),
        holes=t.holes,
        button=button,
        sb=sb,
        bb=bb,
        ante=ante,
        actions=t.actions,
        board=list(t.board),
        committed=t.committed,
        won=won,
        shown=shown,
        showdown=showdown,
    )
    names = positions(n)
    for k in range(n):
        result.positions[(button + k) % n] = names[k]
    if allin_at is not None and showdown:
        result.allin_board = allin_at
        result.allin_players = tuple(live)
        result.allin_pots = pots
    return result
