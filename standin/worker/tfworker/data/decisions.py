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
    """trips_plus, two_pair, top_pair, mid_pair, draw or air: what the hole cards make with the
    board."""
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


def read_hand(order: int, r: HandResult, unmapped: frozenset) -> HandReading:
    """The decisions and seat summaries of one played hand."""
    n = len(r.players)
    reason = check_hand(r)
    if reason is not None:
        return HandReading([], [], reason)
    bb = r.bb
    won = r.won
    committed = r.committed
    # Chips the acting seat put in at and after each action (returns counted off), from the end.
    actions = r.actions
    from_here = [0] * len(actions)
    tail = [0] * n
    for k in range(len(actions) - 1, -1, -1):
        a = actions[k]
        if a.kind != COLLECT:
            tail[a.seat] += a.contribution
        from_here[k] = tail[a.seat]
    others_max = [
        max((r.stacks[j] for j in range(n) if j != i), default=r.stacks[i]) for i in range(n)
    ]
    eff_stack = [min(r.stacks[i], others_max[i]) / bb for i in range(n)]
    eff_keys = [eff_bucket(e) for e in eff_stack]
    hero_seat = next((i for i, p in enumerate(r.players) if p.is_hero), -1)
    shown = {a.seat for a in actions if a.kind == SHOWS}
    known_cards = {i for i in range(n) if i == hero_seat or i in shown}
    classes = [hand_class(*h) for h in r.holes]
    postflop_order = (
        [(r.button + 1 + k) % n for k in range(n)] if n > 2 else [(r.button + 1) % 2, r.button]
    )

    flags: list[set] = [set() for _ in range(n)]
    letters = [["", "", "", ""] for _ in range(n)]
    aggressive = [0] * n
    passive = [0] * n
    pf_sit: list[str | None] = [None] * n
    pf_vs: list[str | None] = [None] * n
    folded = [False] * n
    invested = [0] * n
    bet = [0] * n
    current = 0
    street = PREFLOP
    pf_raises = 0
    limpers = 0
    open_callers = 0
    opener = -1
    last_raiser = -1
    prev_aggressor = -1  # the last bettor or raiser of the street before
    street_aggressor = -1
    first_bet_spot: str | None = None  # what the first bet of the street was (cbet, barrel, ...)
    street_bets = 0
    last_size: str | None = None
    last_all_in = False
    acted: set[int] = set()
    bet_this_street: set[int] = set()
    opened: set[int] = set()
    live_at_start: list[int] = []
    texture: dict = {}
    strengths = {i: preflop_strength(classes[i]) for i in known_cards}
    fold_street = [RIVER + 1] * n
    decisions: list[Decision] = []

    for k, a in enumerate(actions):
        if a.kind in ACTS and a.street != street:
            # A later betting street begins with its first voluntary action.
            prev_aggressor = last_raiser if street == PREFLOP else street_aggressor
            street = a.street
            street_aggressor = -1
            board = r.board[: 3 if street == FLOP else 4 if street == TURN else 5]
            texture = board_texture(board)
            live_at_start = [i for i in postflop_order if not folded[i]]
            strengths = {
                i: postflop_strength(r.holes[i], board) for i in known_cards if not folded[i]
            }
            bet = [0] * n
            current = 0
            street_bets = 0
            first_bet_spot = None
            last_size = None
            last_all_in = False
            acted = set()
            bet_this_street = set()
        if a.kind not in ACTS:
            if a.kind not in (COLLECT, SHOWS):
                invested[a.seat] += a.contribution
                if a.kind != RETURN:
                    bet[a.seat] += a.contribution
                    current = max(current, bet[a.seat])
            continue
        s = a.seat
        kind = a.kind
        to_call = current - bet[s]
        pot_before = sum(invested)
        if a.street == PREFLOP:
            if pf_raises == 0:
                spot = "limped" if limpers else "unopened"
            else:
                spot = PREFLOP_SPOTS[min(pf_raises, 3) + 1]
            if pf_sit[s] is None:
                pf_sit[s] = spot
                if pf_raises:
                    pf_vs[s] = r.positions[last_raiser]
                elif limpers:
                    pf_vs[s] = r.positions[opener]
            tag = None
            if kind == RAISE:
                tag = {
                    "unopened": "open",
                    "limped": "iso",
                    "vs_3bet": "4bet",
                    "vs_4bet": "5bet",
                }.get(spot)
                if spot == "vs_open":
                    tag = "squeeze" if open_callers else "3bet"
            elif kind == CALL:
                if spot in ("unopened", "limped"):
                    if r.positions[s] == "SB" and to_call < bb:
                        tag = "complete"
                    else:
                        tag = "limp" if spot == "unopened" else "overlimp"
                else:
                    tag = {"vs_open": "flat", "vs_3bet": "call_3bet", "vs_4bet": "call_4bet"}[spot]
            elif kind == CHECK and spot == "limped":
                tag = "bb_check"
            # Preflop flags (as for the hero's own hands).
            if spot == "unopened":
                flags[s].add("rfi_opp")
                if r.positions[s] in STEAL_POSITIONS:
                    flags[s].add("steal_opp")
                    if kind == RAISE:
                        flags[s].add("steal")
                if kind == RAISE:
                    flags[s].add("rfi")
            if spot == "vs_open":
                flags[s].add("three_bet_opp")
                if kind == RAISE:
                    flags[s].add("three_bet")
                if (
                    r.positions[s] == "BB"
                    and limpers == 0
                    and open_callers == 0
                    and r.positions[opener] in STEAL_POSITIONS
                ):
                    flags[s].add("bb_vs_steal_opp")
                    if kind == FOLD:
                        flags[s].add("bb_fold_vs_steal")
            if spot == "vs_3bet" and s in opened:
                flags[s].add("fold_to_3bet_opp")
                if kind == FOLD:
                    flags[s].add("fold_to_3bet")
            if kind in (CALL, RAISE):
                flags[s].add("vpip")
            if kind == RAISE:
                flags[s].add("pfr")
                if pf_raises == 0:
                    opened.add(s)
            size = None
            if kind == RAISE:
                size = preflop_size(a.raise_to / bb)
            elif kind in (CALL, FOLD) and pf_raises:
                size = last_size
            size_pct = None
            pot_key = rel = players_key = None
            tex = {"suits": None, "paired": None, "high": None, "conn": None, "change": None}
        else:
            aggressor = prev_aggressor
            if to_call == 0 and street_bets == 0:
                if s == aggressor:
                    spot = "cbet_opp" if a.street == FLOP else "barrel_opp"
                elif aggressor >= 0 and not folded[aggressor] and aggressor not in acted:
                    spot = "donk_opp"
                else:
                    spot = "stab_opp"
            elif street_bets == 1:
                assert first_bet_spot is not None  # the street's first bet named it
                spot = {
                    "cbet": "vs_cbet",
                    "barrel": "vs_barrel",
                    "donk": "vs_donk",
                    "stab": "vs_stab",
                }[first_bet_spot]
            else:
                spot = "vs_raise" if s in bet_this_street else "vs_bet_raise"
            tag = None
            if kind == BET:
                tag = {
                    "cbet_opp": "cbet",
                    "barrel_opp": "barrel",
                    "donk_opp": "donk",
                    "stab_opp": "stab",
                }[spot]
                first_bet_spot = tag
            elif kind == RAISE:
                if spot in ("vs_raise", "vs_bet_raise"):
                    tag = "reraise"
                else:
                    tag = "check_raise" if s in acted else "raise"
            elif kind == CHECK and spot == "cbet_opp":
                tag = "check_cbet"
            if a.street == FLOP:
                if spot == "cbet_opp":
                    flags[s].add("cbet_opp")
                    if kind == BET:
                        flags[s].add("cbet")
                if spot == "vs_cbet" and "fold_to_cbet_opp" not in flags[s]:
                    flags[s].add("fold_to_cbet_opp")
                    if kind == FOLD:
                        flags[s].add("fold_to_cbet")
            size = size_pct = None
            if kind == BET:
                size_pct = round(100 * a.amount / max(1, pot_before), 1)
                size = bet_size(size_pct)
            elif kind == RAISE:
                size = raise_size(a.raise_to / max(1, current))
            elif kind in (CALL, FOLD):
                size = last_size
            if kind in (BET, RAISE):
                aggressive[s] += 1
            elif kind == CALL:
                passive[s] += 1
            pot_key = ("limped", "srp", "3bp", "4bp")[min(pf_raises, 3)]
            live_now = live_at_start
            if s == live_now[0]:
                rel = "oop"
            elif s == live_now[-1]:
                rel = "ip"
            else:
                rel = "mid"
            players_key = "hu" if len(live_now) == 2 else "mw"
            tex = texture
        letters[s][a.street] += LETTERS[kind]
        ap_chips = won[s] - from_here[k]
        decisions.append(
            Decision(
                hand=order,
                seq=k + 1,
                seat=r.seat_numbers[s],
                player=r.players[s].player_id,
                hero=s == hero_seat,
                mapped=s == hero_seat or s not in unmapped,
                street=STREETS[a.street],
                spot=spot,
                act=ACTS[kind],
                tag=tag,
                size=size,
                size_pct=size_pct,
                all_in=a.all_in,
                vs_allin=to_call > 0 and last_all_in,
                position=r.positions[s],
                eff=eff_keys[s],
                strength=strengths.get(s),
                pot=pot_key,
                rel=rel,
                players=players_key,
                suits=tex["suits"],
                paired=tex["paired"],
                high=tex["high"],
                conn=tex["conn"],
                change=tex["change"],
                pot_bb=round(pot_before / bb, 2),
                inv_before_bb=round((committed[s] - from_here[k]) / bb, 2),
                inv_from_bb=round(from_here[k] / bb, 2),
                collected_bb=round(won[s] / bb, 2),
                ap_bb=round(ap_chips / bb, 2),
                net_bb=round((won[s] - committed[s]) / bb, 2),
            )
        )
        acted.add(s)
        if kind == FOLD:
            folded[s] = True
            fold_street[s] = a.street
        elif kind in (CALL, BET, RAISE):
            invested[s] += a.contribution
            bet[s] += a.contribution
            if kind == CALL and a.street == PREFLOP:
                if pf_raises == 0:
                    limpers += 1
                    if opener < 0:
                        opener = s
                elif pf_raises == 1:
                    open_callers += 1
            if kind in (BET, RAISE):
                if a.street == PREFLOP:
                    if opener < 0:
                        opener = s
                    pf_raises += 1
                    last_raiser = s
                    last_size = preflop_size(a.raise_to / bb)
                else:
                    street_bets += 1
                    street_aggressor = s
                    bet_this_street.add(s)
                    last_size = size
                current = max(current, bet[s])
                last_all_in = a.all_in
    for i in range(n):
        if len(r.board) >= 3 and fold_street[i] > PREFLOP:
            flags[i].add("saw_flop")
        if r.showdown and not folded[i]:
            flags[i].add("showdown")
            if won[i] > 0:
                flags[i].add("won_showdown")
    seats = []
    for i, p in enumerate(r.players):
        line = "-".join(x for x in letters[i] if x)
        seats.append(
            SeatHand(
                hand=order,
                seat=r.seat_numbers[i],
                player=p.player_id,
                hero=i == hero_seat,
                mapped=i == hero_seat or i not in unmapped,
                position=r.positions[i],
                flags=frozenset(flags[i]),
                line=line,
                net_bb=(won[i] - committed[i]) / bb,  # unrounded: totals round once
                eff_stack_bb=round(eff_stack[i], 1),
                pf_sit=pf_sit[i],
                pf_vs_pos=pf_vs[i],
                cards=None
                if i not in shown
                else " ".join(RANK_CHARS[c >> 2] + "cdhs"[c & 3] for c in r.holes[i]),
                cls=classes[i] if i in shown else None,
                postflop_aggressive=aggressive[i],
                postflop_calls=passive[i],
            )
        )
    return HandReading(decisions, seats, None)
