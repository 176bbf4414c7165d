"""Every decision of one hand, classified, with its Action Profit, and each seat's summary.

A decision is one voluntary action (fold, check, call, bet or raise). It is described by
its street, the spot it was taken in, the action, its line, its size, the player's hand
strength and the board. Its Action Profit (AP) is what the player collected at the end of
the hand minus the chips he put in from that decision on (the decision's own chips and
every later one, uncalled chips given back counted off); the hand's net is AP minus what he
had put in before it.

The strength of a hand is known only where the cards are: always for the hero, for anyone
else only when he showed them.
"""

from __future__ import annotations

from dataclasses import dataclass

from .cards import hand_class
from .evaluator import STRAIGHT, category, evaluate
from .simulator import (
    BET,
    CALL,
    CHECK,
    COLLECT,
    FLOP,
    FOLD,
    PREFLOP,
    RAISE,
    RETURN,
    RIVER,
    SHOWS,
    STREETS,
    TURN,
    HandResult,
)

ACTS = {FOLD: "fold", CHECK: "check", CALL: "call", BET: "bet", RAISE: "raise"}
ACT_ORDER = ("fold", "check", "call", "bet", "raise")
LETTERS = {FOLD: "F", CHECK: "X", CALL: "C", BET: "B", RAISE: "R"}
STEAL_POSITIONS = ("CO", "BTN", "SB")
PREFLOP_SPOTS = ("unopened", "limped", "vs_open", "vs_3bet", "vs_4bet")
POSTFLOP_SPOTS = (
    "cbet_opp",
    "barrel_opp",
    "donk_opp",
    "stab_opp",
    "vs_cbet",
    "vs_barrel",
    "vs_donk",
    "vs_stab",
    "vs_raise",
    "vs_bet_raise",
)
SPOTS = PREFLOP_SPOTS + POSTFLOP_SPOTS
SPOT_PLACE = {spot: k for k, spot in enumerate(SPOTS)}
ACT_PLACE = {act: k for k, act in enumerate(ACT_ORDER)}
# Exclusion reasons of a hand whose decisions cannot be counted.
UNSUPPORTED_GAME = "UNSUPPORTED_GAME"
MISSING_OR_INVALID_BB = "MISSING_OR_INVALID_BB"
POT_MISMATCH = "POT_MISMATCH"
PAYOUT_MISMATCH = "PAYOUT_MISMATCH"
INVALID_CONTRIBUTION = "INVALID_CONTRIBUTION"

RANK_CHARS = "23456789TJQKA"


@dataclass(slots=True)
class Decision:
    hand: int  # the hand's place in time (HeroHand.order)
    seq: int  # the action's number in the hand, from 1 (as in the hand record)
    seat: int  # seat number
    player: int  # player id
    hero: bool
    mapped: bool  # the player is known by name
    street: str
    spot: str
    act: str
    tag: str | None
    size: str | None  # size bucket: of the bet or raise made, or of the one faced by a call or fold
    size_pct: float | None  # a bet's size in per cent of the pot
    all_in: bool
    vs_allin: bool
    position: str
    eff: str  # effective stack bucket
    strength: str | None
    pot: str | None  # pot type after the flop: limped, srp, 3bp, 4bp
    rel: str | None  # ip, oop, mid after the flop
    players: str | None  # hu, mw after the flop
    suits: str | None
    paired: str | None
    high: str | None
    conn: str | None
    change: str | None
    pot_bb: float  # the pot before the decision
    inv_before_bb: float
    inv_from_bb: float
    collected_bb: float
    ap_bb: float
    net_bb: float
    cell: int = 0  # spot and action as one number: spot place * 8 + action place

    def __post_init__(self) -> None:
        self.cell = SPOT_PLACE[self.spot] * 8 + ACT_PLACE[self.act]


@dataclass(slots=True)
class SeatHand:
    """One player's part in one hand, for his statistics."""

    hand: int
    seat: int
    player: int
    hero: bool
    mapped: bool
    position: str
    flags: frozenset
    line: str
    net_bb: float
    eff_stack_bb: float
    pf_sit: str | None
    pf_vs_pos: str | None
    cards: str | None  # shown cards
    cls: str | None  # class of the shown cards
    postflop_aggressive: int
    postflop_calls: int


@dataclass(slots=True)
class HandReading:
    decisions: list[Decision]
    seats: list[SeatHand]
    excluded: str | None  # an exclusion reason, or None


# -- buckets --


def eff_bucket(bb: float) -> str:
    if bb < 10:
        return "e0_10"
    if bb < 20:
        return "e10_20"
    if bb < 35:
        return "e20_35"
    if bb < 60:
        return "e35_60"
    return "e60"


def preflop_size(raise_to_bb: float) -> str:
    if raise_to_bb <= 2:
        return "bb_2"
    if raise_to_bb <= 3:
        return "bb_2_3"
    if raise_to_bb <= 5:
        return "bb_3_5"
    return "bb_5"


def bet_size(pct: float) -> str:
    for limit, key in (
        (30, "p0_30"),
        (45, "p30_45"),
        (60, "p45_60"),
        (80, "p60_80"),
        (110, "p80_110"),
    ):
        if pct < limit:
            return key
    return "p110"


def raise_size(multiple: float) -> str:
    if multiple < 3:
        return "x_3"
    if multiple < 4:
        return "x_3_4"
    return "x_4"


def preflop_strength(cls: str) -> str:
    if cls in ("AA", "KK", "QQ", "AKs", "AKo"):
        return "premium"
    if len(cls) == 2:
        return "pair"
    if RANK_CHARS.index(cls[1]) >= RANK_CHARS.index("T"):
        return "broadway"
    if cls[2] == "s":
        return "ax_suited" if cls[0] == "A" else "suited"
    return "offsuit"


def _straight_draw(ranks: set[int]) -> bool:
    """Four ranks in a row (open-ended or the wheel's end) among these ranks."""
    with_low_ace = ranks | ({-1} if 12 in ranks else set())
    return any(all(r + k in with_low_ace for k in range(4)) for r in range(-1, 10))


def postflop_strength(hole: tuple[int, int], board: list[int]) -> str:
    """trips_plus, two_pair, top_pair, mid_pair, draw or air: what the hole cards make with
    the board."""
    cat = category(evaluate(list(hole) + board))
    h1, h2 = hole[0] >> 2, hole[1] >> 2
    board_ranks = [c >> 2 for c in board]
    top = max(board_ranks)
    if cat >= STRAIGHT:
        return "trips_plus"
    if h1 == h2:
        if h1 in board_ranks:
            return "trips_plus"
        return "top_pair" if h1 > top else "mid_pair"
    matched = [r for r in (h1, h2) if r in board_ranks]
    if len(matched) == 2:
        return "two_pair"
    if matched:
        r = matched[0]
        if board_ranks.count(r) >= 2:
            return "trips_plus"
        return "top_pair" if r == top else "mid_pair"
    if len(board) < 5:
        cards = list(hole) + board
        for s in range(4):
            if sum(1 for c in cards if c & 3 == s) >= 4 and any(c & 3 == s for c in hole):
                return "draw"
        ranks = {c >> 2 for c in cards}
        if _straight_draw(ranks) and not _straight_draw({c >> 2 for c in board}):
            return "draw"
    return "air"


def _connected(ranks: set[int]) -> bool:
    """Three different ranks within five in a row (a straight is possible)."""
    with_low_ace = ranks | ({-1} if 12 in ranks else set())
    return any(sum(1 for k in range(5) if r + k in with_low_ace) >= 3 for r in range(-1, 9))


def board_texture(board: list[int]) -> dict:
    """suits, paired, high, conn and (turn and river) change of the board so far."""
    suits = [c & 3 for c in board]
    ranks = [c >> 2 for c in board]
    most = max(suits.count(s) for s in range(4))
    top = max(ranks)
    out = {
        "suits": "mono" if most >= 3 else "two" if most == 2 else "rainbow",
        "paired": "paired" if len(set(ranks)) < len(ranks) else "unpaired",
        "high": "A"
        if top == 12
        else "K"
        if top == 11
        else "Q"
        if top == 10
        else "JT"
        if top >= 8
        else "low",
        "conn": "connected" if _connected(set(ranks)) else "disconnected",
        "change": None,
    }
    if len(board) >= 4:
        before, new = board[:-1], board[-1]
        before_ranks = [c >> 2 for c in before]
        if sum(1 for c in before if c & 3 == new & 3) == 2:
            out["change"] = "flush"
        elif new >> 2 in before_ranks:
            out["change"] = "pair"
        elif _connected(set(ranks)) and not _connected(set(before_ranks)):
            out["change"] = "straight"
        elif new >> 2 > max(before_ranks):
            out["change"] = "over"
        else:
            out["change"] = "blank"
    return out


def check_hand(r: HandResult) -> str | None:
    """Why a hand's decisions cannot be counted, or None."""
    if r.bb <= 0:
        return MISSING_OR_INVALID_BB
    if any(c < 0 for c in r.committed) or any(w < 0 for w in r.won):
        return INVALID_CONTRIBUTION
    if sum(r.won) != sum(r.committed):
        return PAYOUT_MISMATCH
    posted = sum(a.contribution for a in r.actions if a.kind not in (COLLECT,))
    if posted != sum(r.committed):
        return POT_MISMATCH
    return None


def _chips_from_here(r: HandResult) -> list[int]:
    """The chips the acting seat put in at and after each action (returns counted off)."""
    from_here = [0] * len(r.actions)
    tail = [0] * len(r.players)
    for k in range(len(r.actions) - 1, -1, -1):
        a = r.actions[k]
        if a.kind != COLLECT:
            tail[a.seat] += a.contribution
        from_here[k] = tail[a.seat]
    return from_here


def _effective_stacks(r: HandResult) -> list[float]:
    """Each seat's stack against the biggest other one, in big blinds."""
    n = len(r.players)
    others_max = [
        max((r.stacks[j] for j in range(n) if j != i), default=r.stacks[i]) for i in range(n)
    ]
    return [min(r.stacks[i], others_max[i]) / r.bb for i in range(n)]


def _postflop_order(r: HandResult) -> list[int]:
    n = len(r.players)
    return [(r.button + 1 + k) % n for k in range(n)] if n > 2 else [(r.button + 1) % 2, r.button]


# The texture of a preflop decision: no board yet.
NO_TEXTURE = {"suits": None, "paired": None, "high": None, "conn": None, "change": None}
PREFLOP_RAISE_TAGS = {"unopened": "open", "limped": "iso", "vs_3bet": "4bet", "vs_4bet": "5bet"}
PREFLOP_CALL_TAGS = {"vs_open": "flat", "vs_3bet": "call_3bet", "vs_4bet": "call_4bet"}
FACING_FIRST_BET = {"cbet": "vs_cbet", "barrel": "vs_barrel", "donk": "vs_donk", "stab": "vs_stab"}
BET_TAGS = {"cbet_opp": "cbet", "barrel_opp": "barrel", "donk_opp": "donk", "stab_opp": "stab"}


class _HandReader:
    """Plays one hand's actions in order, keeping what each decision is read against (the
    street, the raises so far, who bet, the chips in) and what each seat did."""

    __slots__ = (
        "order", "r", "unmapped", "n", "bb", "from_here", "eff_stack", "eff_keys", "hero_seat",
        "shown", "known_cards", "classes", "postflop_order", "flags", "letters", "aggressive",
        "passive", "pf_sit", "pf_vs", "folded", "invested", "bet", "current", "street",
        "pf_raises", "limpers", "open_callers", "opener", "last_raiser", "prev_aggressor",
        "street_aggressor", "first_bet_spot", "street_bets", "last_size", "last_all_in", "acted",
        "bet_this_street", "opened", "live_at_start", "texture", "strengths", "fold_street",
        "decisions",
    )  # fmt: skip

    def __init__(self, order: int, r: HandResult, unmapped: frozenset):
        n = self.n = len(r.players)
        self.order = order
        self.r = r
        self.unmapped = unmapped
        self.bb = r.bb
        self.from_here = _chips_from_here(r)
        self.eff_stack = _effective_stacks(r)
        self.eff_keys = [eff_bucket(e) for e in self.eff_stack]
        self.hero_seat = next((i for i, p in enumerate(r.players) if p.is_hero), -1)
        self.shown = {a.seat for a in r.actions if a.kind == SHOWS}
        self.known_cards = {i for i in range(n) if i == self.hero_seat or i in self.shown}
        self.classes = [hand_class(*h) for h in r.holes]
        self.postflop_order = _postflop_order(r)
        # What each seat did in the hand.
        self.flags: list[set] = [set() for _ in range(n)]
        self.letters = [["", "", "", ""] for _ in range(n)]
        self.aggressive = [0] * n
        self.passive = [0] * n
        self.pf_sit: list[str | None] = [None] * n
        self.pf_vs: list[str | None] = [None] * n
        self.folded = [False] * n
        self.fold_street = [RIVER + 1] * n
        self.invested = [0] * n
        # The betting so far.
        self.bet = [0] * n
        self.current = 0
        self.street = PREFLOP
        self.pf_raises = 0
        self.limpers = 0
        self.open_callers = 0
        self.opener = -1
        self.last_raiser = -1
        self.prev_aggressor = -1  # the last bettor or raiser of the street before
        self.street_aggressor = -1
        self.first_bet_spot: str | None = None  # what the street's first bet was (cbet, ...)
        self.street_bets = 0
        self.last_size: str | None = None
        self.last_all_in = False
        self.acted: set[int] = set()
        self.bet_this_street: set[int] = set()
        self.opened: set[int] = set()
        self.live_at_start: list[int] = []
        self.texture: dict = {}
        self.strengths = {i: preflop_strength(self.classes[i]) for i in self.known_cards}
        self.decisions: list[Decision] = []

    def take(self, k: int, a) -> None:
        """Reads the hand's action number `k` (from 0)."""
        if a.kind in ACTS and a.street != self.street:
            # A later betting street begins with its first voluntary action.
            self._start_street(a.street)
        if a.kind not in ACTS:
            self._forced(a)
            return
        self.decisions.append(self._decision(k, a))
        self._after(a)

    def _start_street(self, street: int) -> None:
        r = self.r
        self.prev_aggressor = self.last_raiser if self.street == PREFLOP else self.street_aggressor
        self.street = street
        self.street_aggressor = -1
        board = r.board[: 3 if street == FLOP else 4 if street == TURN else 5]
        self.texture = board_texture(board)
        self.live_at_start = [i for i in self.postflop_order if not self.folded[i]]
        self.strengths = {
            i: postflop_strength(r.holes[i], board) for i in self.known_cards if not self.folded[i]
        }
        self.bet = [0] * self.n
        self.current = 0
        self.street_bets = 0
        self.first_bet_spot = None
        self.last_size = None
        self.last_all_in = False
        self.acted = set()
        self.bet_this_street = set()

    def _forced(self, a) -> None:
        """Chips put in without a decision (antes, blinds), returns, shows and collections."""
        if a.kind in (COLLECT, SHOWS):
            return
        self.invested[a.seat] += a.contribution
        if a.kind != RETURN:
            self.bet[a.seat] += a.contribution
            self.current = max(self.current, self.bet[a.seat])

    # -- preflop --

    def _preflop_spot(self, s: int) -> str:
        if self.pf_raises == 0:
            spot = "limped" if self.limpers else "unopened"
        else:
            spot = PREFLOP_SPOTS[min(self.pf_raises, 3) + 1]
        if self.pf_sit[s] is None:
            self.pf_sit[s] = spot
            if self.pf_raises:
                self.pf_vs[s] = self.r.positions[self.last_raiser]
            elif self.limpers:
                self.pf_vs[s] = self.r.positions[self.opener]
        return spot

    def _preflop_tag(self, s: int, kind: int, spot: str, to_call: int) -> str | None:
        if kind == RAISE:
            if spot == "vs_open":
                return "squeeze" if self.open_callers else "3bet"
            return PREFLOP_RAISE_TAGS.get(spot)
        if kind == CALL:
            if spot not in ("unopened", "limped"):
                return PREFLOP_CALL_TAGS[spot]
            if self.r.positions[s] == "SB" and to_call < self.bb:
                return "complete"
            return "limp" if spot == "unopened" else "overlimp"
        if kind == CHECK and spot == "limped":
            return "bb_check"
        return None

    def _preflop_flags(self, s: int, kind: int, spot: str) -> None:
        """The seat's preflop statistics flags (as for the hero's own hands)."""
        flags = self.flags[s]
        position = self.r.positions[s]
        if spot == "unopened":
            flags.add("rfi_opp")
            if position in STEAL_POSITIONS:
                flags.add("steal_opp")
                if kind == RAISE:
                    flags.add("steal")
            if kind == RAISE:
                flags.add("rfi")
        if spot == "vs_open":
            flags.add("three_bet_opp")
            if kind == RAISE:
                flags.add("three_bet")
            if (
                position == "BB"
                and self.limpers == 0
                and self.open_callers == 0
                and self.r.positions[self.opener] in STEAL_POSITIONS
            ):
                flags.add("bb_vs_steal_opp")
                if kind == FOLD:
                    flags.add("bb_fold_vs_steal")
        if spot == "vs_3bet" and s in self.opened:
            flags.add("fold_to_3bet_opp")
            if kind == FOLD:
                flags.add("fold_to_3bet")
        if kind in (CALL, RAISE):
            flags.add("vpip")
        if kind == RAISE:
            flags.add("pfr")
            if self.pf_raises == 0:
                self.opened.add(s)

    def _preflop(self, a, to_call: int) -> tuple:
        """(spot, tag, size, size_pct, pot type, relative position, players, texture)."""
        s, kind = a.seat, a.kind
        spot = self._preflop_spot(s)
        tag = self._preflop_tag(s, kind, spot, to_call)
        self._preflop_flags(s, kind, spot)
        size = None
        if kind == RAISE:
            size = preflop_size(a.raise_to / self.bb)
        elif kind in (CALL, FOLD) and self.pf_raises:
            size = self.last_size
        return spot, tag, size, None, None, None, None, NO_TEXTURE

    # -- after the flop --

    def _postflop_spot(self, s: int, to_call: int) -> str:
        if to_call == 0 and self.street_bets == 0:
            aggressor = self.prev_aggressor
            if s == aggressor:
                return "cbet_opp" if self.street == FLOP else "barrel_opp"
            if aggressor >= 0 and not self.folded[aggressor] and aggressor not in self.acted:
                return "donk_opp"
            return "stab_opp"
        if self.street_bets == 1:
            return FACING_FIRST_BET[self.first_bet_spot]  # type: ignore[index]
        return "vs_raise" if s in self.bet_this_street else "vs_bet_raise"

    def _postflop_tag(self, s: int, kind: int, spot: str) -> str | None:
        if kind == BET:
            tag = self.first_bet_spot = BET_TAGS[spot]
            return tag
        if kind == RAISE:
            if spot in ("vs_raise", "vs_bet_raise"):
                return "reraise"
            return "check_raise" if s in self.acted else "raise"
        if kind == CHECK and spot == "cbet_opp":
            return "check_cbet"
        return None

    def _flop_flags(self, s: int, kind: int, spot: str) -> None:
        flags = self.flags[s]
        if spot == "cbet_opp":
            flags.add("cbet_opp")
            if kind == BET:
                flags.add("cbet")
        if spot == "vs_cbet" and "fold_to_cbet_opp" not in flags:
            flags.add("fold_to_cbet_opp")
            if kind == FOLD:
                flags.add("fold_to_cbet")

    def _postflop(self, a, to_call: int, pot_before: int) -> tuple:
        """(spot, tag, size, size_pct, pot type, relative position, players, texture)."""
        s, kind = a.seat, a.kind
        spot = self._postflop_spot(s, to_call)
        tag = self._postflop_tag(s, kind, spot)
        if a.street == FLOP:
            self._flop_flags(s, kind, spot)
        size = size_pct = None
        if kind == BET:
            size_pct = round(100 * a.amount / max(1, pot_before), 1)
            size = bet_size(size_pct)
        elif kind == RAISE:
            size = raise_size(a.raise_to / max(1, self.current))
        elif kind in (CALL, FOLD):
            size = self.last_size
        if kind in (BET, RAISE):
            self.aggressive[s] += 1
        elif kind == CALL:
            self.passive[s] += 1
        pot_key = ("limped", "srp", "3bp", "4bp")[min(self.pf_raises, 3)]
        live_now = self.live_at_start
        rel = "oop" if s == live_now[0] else "ip" if s == live_now[-1] else "mid"
        players_key = "hu" if len(live_now) == 2 else "mw"
        return spot, tag, size, size_pct, pot_key, rel, players_key, self.texture

    # -- the decision --

    def _decision(self, k: int, a) -> Decision:
        r, bb, s = self.r, self.bb, a.seat
        to_call = self.current - self.bet[s]
        pot_before = sum(self.invested)
        if a.street == PREFLOP:
            read = self._preflop(a, to_call)
        else:
            read = self._postflop(a, to_call, pot_before)
        spot, tag, size, size_pct, pot_key, rel, players_key, tex = read
        self.letters[s][a.street] += LETTERS[a.kind]
        won, committed, from_here = r.won[s], r.committed[s], self.from_here[k]
        hero = s == self.hero_seat
        return Decision(
            hand=self.order,
            seq=k + 1,
            seat=r.seat_numbers[s],
            player=r.players[s].player_id,
            hero=hero,
            mapped=hero or s not in self.unmapped,
            street=STREETS[a.street],
            spot=spot,
            act=ACTS[a.kind],
            tag=tag,
            size=size,
            size_pct=size_pct,
            all_in=a.all_in,
            vs_allin=to_call > 0 and self.last_all_in,
            position=r.positions[s],
            eff=self.eff_keys[s],
            strength=self.strengths.get(s),
            pot=pot_key,
            rel=rel,
            players=players_key,
            suits=tex["suits"],
            paired=tex["paired"],
            high=tex["high"],
            conn=tex["conn"],
            change=tex["change"],
            pot_bb=round(pot_before / bb, 2),
            inv_before_bb=round((committed - from_here) / bb, 2),
            inv_from_bb=round(from_here / bb, 2),
            collected_bb=round(won / bb, 2),
            ap_bb=round((won - from_here) / bb, 2),
            net_bb=round((won - committed) / bb, 2),
        )

    def _after(self, a) -> None:
        """What a decision changes in the betting."""
        s, kind = a.seat, a.kind
        self.acted.add(s)
        if kind == FOLD:
            self.folded[s] = True
            self.fold_street[s] = a.street
            return
        if kind not in (CALL, BET, RAISE):
            return
        self.invested[s] += a.contribution
        self.bet[s] += a.contribution
        if kind == CALL:
            if a.street == PREFLOP:
                if self.pf_raises == 0:
                    self.limpers += 1
                    if self.opener < 0:
                        self.opener = s
                elif self.pf_raises == 1:
                    self.open_callers += 1
            return
        if a.street == PREFLOP:
            if self.opener < 0:
                self.opener = s
            self.pf_raises += 1
            self.last_raiser = s
            self.last_size = preflop_size(a.raise_to / self.bb)
        else:
            self.street_bets += 1
            self.street_aggressor = s
            self.bet_this_street.add(s)
            self.last_size = self.decisions[-1].size
        self.current = max(self.current, self.bet[s])
        self.last_all_in = a.all_in

    # -- the seats --

    def _showdown_flags(self) -> None:
        r = self.r
        for i in range(self.n):
            if len(r.board) >= 3 and self.fold_street[i] > PREFLOP:
                self.flags[i].add("saw_flop")
            if r.showdown and not self.folded[i]:
                self.flags[i].add("showdown")
                if r.won[i] > 0:
                    self.flags[i].add("won_showdown")

    def seats(self) -> list[SeatHand]:
        """Each seat's summary, once every action is read."""
        self._showdown_flags()
        r = self.r
        seats = []
        for i, p in enumerate(r.players):
            shown = i in self.shown
            seats.append(
                SeatHand(
                    hand=self.order,
                    seat=r.seat_numbers[i],
                    player=p.player_id,
                    hero=i == self.hero_seat,
                    mapped=i == self.hero_seat or i not in self.unmapped,
                    position=r.positions[i],
                    flags=frozenset(self.flags[i]),
                    line="-".join(x for x in self.letters[i] if x),
                    net_bb=(r.won[i] - r.committed[i]) / self.bb,  # unrounded: totals round once
                    eff_stack_bb=round(self.eff_stack[i], 1),
                    pf_sit=self.pf_sit[i],
                    pf_vs_pos=self.pf_vs[i],
                    cards=(
                        " ".join(RANK_CHARS[c >> 2] + "cdhs"[c & 3] for c in r.holes[i])
                        if shown
                        else None
                    ),
                    cls=self.classes[i] if shown else None,
                    postflop_aggressive=self.aggressive[i],
                    postflop_calls=self.passive[i],
                )
            )
        return seats


def read_hand(order: int, r: HandResult, unmapped: frozenset) -> HandReading:
    """The decisions and seat summaries of one played hand."""
    reason = check_hand(r)
    if reason is not None:
        return HandReading([], [], reason)
    reader = _HandReader(order, r, unmapped)
    for k, a in enumerate(r.actions):
        reader.take(k, a)
    return HandReading(reader.decisions, reader.seats(), None)
