"""Plays the planned entries hand by hand: one table per entry, stacks carried from hand to
hand, blinds rising by level, opponents coming and going, and the entry ending the way the
plan says (a bust, a cash, or the win)."""

from __future__ import annotations

import random
from dataclasses import dataclass, field
from functools import lru_cache

from .cards import cards_text, hand_class
from .players import Player, make_pool, pick
from .plan import HERO_ACCOUNTS, SEED, EntryPlan, blinds, payout
from .simulator import (
    BET,
    CALL,
    CHECK,
    FLOP,
    FOLD,
    FORCE_HERO_BUSTS,
    FORCE_HERO_WINS_ALL,
    FORCE_NONE,
    PREFLOP,
    RAISE,
    RIVER,
    HandResult,
    play_hand,
)

MAX_ATTEMPTS = 200
LETTERS = {FOLD: "F", CHECK: "X", CALL: "C", BET: "B", RAISE: "R"}
SITUATIONS = ("unopened", "vs_open", "vs_3bet", "vs_4bet")  # by the raises before the hero
STEAL_POSITIONS = ("CO", "BTN", "SB")


@dataclass(slots=True)
class HeroHand:
    """One hand of a hero account, with everything the lists and totals need."""

    order: int  # place in time among all hands
    hand_id: str
    account: int  # the hero's player id
    entry: int  # EntryPlan.index
    played_at: str  # YYYY-MM-DD HH:MM (UTC)
    day: str
    level: int
    players: int
    position: str
    cards: str
    cls: str
    eff_stack_bb: float
    pf_sit: str | None
    pf_vs_pos: str | None
    first: str | None
    hact: str | None
    line: str
    flags: frozenset
    pot_bb: float
    net_bb: float
    ev_bb: float
    equity: float | None
    flop: str
    turn: str
    river: str
    opponents: tuple[int, ...]
    named: bool
    ko: int  # opponents the hero knocked out in this hand


@dataclass
class PlayedHand:
    """A hand as played, with the names known for each seat."""

    result: HandResult
    unmapped: frozenset  # seat indexes whose player is not known by name
    played_at: str
    level: int
    equity: float | None
    ev_net: float  # the hero's expected chips won (all-in EV), net of his own chips


@dataclass
class PlayedEntry:
    plan: EntryPlan
    hands: list[PlayedHand] = field(default_factory=list)
    kos: int = 0
    hero_seat: int = 0


@lru_cache(maxsize=2)
def make_pools(seed: int = SEED) -> dict[str, list[Player]]:
    rng = random.Random(seed ^ 0x9E3779B9)
    return {
        a.brand: make_pool(rng, a.brand, a.pool_size, a.first_opponent_id) for a in HERO_ACCOUNTS
    }


def hero_player(account_index: int) -> Player:
    a = HERO_ACCOUNTS[account_index]
    return Player(a.player_id, a.nickname, a.brand, "hero")


def _clock(day_text: str, minute: float) -> str:
    m = int(minute)
    return f"{day_text} {m // 60:02d}:{m % 60:02d}"


def play_entry(plan: EntryPlan, pools: dict[str, list[Player]], day_text: str) -> PlayedEntry:
    rng = random.Random(plan.seed)
    tpl = plan.tpl
    account = HERO_ACCOUNTS[plan.account]
    pool = pools[account.brand]
    hero = hero_player(plan.account)
    seats: dict[int, tuple[Player, int]] = {}  # seat number -> (player, stack)
    hero_seat = rng.randint(1, tpl.max_seats)
    seats[hero_seat] = (hero, tpl.start_stack)
    level_bb = blinds(plan.start_level)[1]
    present = {hero.player_id}

    def newcomer(stack_scale: float) -> tuple[Player, int]:
        p = pick(pool, rng, present)
        present.add(p.player_id)
        return p, max(level_bb * 3, int(tpl.start_stack * stack_scale))

    empty_start = 0 if tpl.max_seats == 2 else rng.choice((0, 0, 1, 2))
    free = [s for s in range(1, tpl.max_seats + 1) if s != hero_seat]
    rng.shuffle(free)
    for s in free[: len(free) - empty_start]:
        seats[s] = newcomer(rng.uniform(0.6, 1.8) if plan.start_level > 1 else 1.0)
    button_seat = rng.choice(sorted(seats))
    minute_step = min(0.75, (24 * 60 - 2 - plan.minute) / max(1, plan.hands))
    played = PlayedEntry(plan, hero_seat=hero_seat)
    win = plan.rank == 1
    for i in range(plan.hands):
        last = i == plan.hands - 1
        level = plan.start_level + i // tpl.hands_per_level
        sb, bb, ante = blinds(level)
        level_bb = bb
        final = i >= plan.first_final
        if final:
            # The final table: every seat taken when it forms, nobody new after that, and
            # the table never more than the players left (the shortest stacks go first).
            if i == plan.first_final:
                for s in range(1, tpl.max_seats + 1):
                    if s not in seats:
                        seats[s] = newcomer(rng.uniform(0.4, 2.2) * (1 + level / 10))
            at_table = max(2, plan.players_left(i))
            while len(seats) > at_table:
                out = min((s for s in seats if s != hero_seat), key=lambda s: (seats[s][1], s))
                del seats[out]
        # Free seats fill up again, except while a winning entry heads for heads-up.
        closing = final or (win and plan.field > 2 and i >= plan.hands - max(3, plan.hands // 8))
        for s in range(1, tpl.max_seats + 1):
            if s not in seats and not closing and rng.random() < 0.45:
                seats[s] = newcomer(rng.uniform(0.4, 2.2) * (1 + level / 10))
        if len(seats) < 2:
            # Never alone at the table: a player moved in from a broken table.
            spot = next(s for s in range(1, tpl.max_seats + 1) if s not in seats)
            seats[spot] = newcomer(rng.uniform(0.4, 2.2) * (1 + level / 10))
        force = FORCE_NONE
        forced_caller_seat = -1
        if last:
            hero_stack = seats[hero_seat][1]
            if win:
                force = FORCE_HERO_WINS_ALL
                # Heads-up for the title against a shorter stack, so one pot can end it.
                others = [s for s in seats if s != hero_seat]
                shorter = [s for s in others if seats[s][1] < hero_stack]
                keep = shorter[0] if shorter else None
                for s in others:
                    if s != keep:
                        present.discard(seats[s][0].player_id)
                        del seats[s]
                if keep is None:
                    keep = (hero_seat % tpl.max_seats) + 1
                    p = pick(pool, rng, present)
                    present.add(p.player_id)
                    seats[keep] = (p, max(1, int(hero_stack * rng.uniform(0.3, 0.9))))
                forced_caller_seat = keep
            else:
                force = FORCE_HERO_BUSTS
                cover = [s for s, (p, st) in seats.items() if s != hero_seat and st >= hero_stack]
                if not cover:
                    empty = next((s for s in range(1, tpl.max_seats + 1) if s not in seats), None)
                    if empty is None:
                        spot = rng.choice([s for s in seats if s != hero_seat])
                        present.discard(seats[spot][0].player_id)
                    else:
                        spot = empty
                    p = pick(pool, rng, present)
                    present.add(p.player_id)
                    seats[spot] = (p, int(hero_stack * rng.uniform(1.3, 3.0)) + bb)
                    cover = [spot]
                forced_caller_seat = rng.choice(cover)
        # The button moves to the next occupied seat.
        order = sorted(seats)
        later = [s for s in order if s > button_seat]
        button_seat = later[0] if later else order[0]
        players = [seats[s][0] for s in order]
        stacks = [seats[s][1] for s in order]
        hero_index = order.index(hero_seat)
        button_index = order.index(button_seat)
        caller_index = order.index(forced_caller_seat) if forced_caller_seat in seats else -1
        # At the final table a hand may not leave fewer players than the next hand needs,
        # and before a bust the hero stops being the chip leader (someone has to cover him).
        still_needed = max(2, plan.players_left(i + 1)) if final and not last else 0
        covered = final and not win and i >= plan.hands - 6
        result = None
        for _ in range(MAX_ATTEMPTS):
            result = play_hand(
                players,
                stacks,
                order,
                button_index,
                sb,
                bb,
                ante,
                rng,
                hero_index,
                force,
                caller_index,
            )
            end = result.final_stacks()
            if (
                force == FORCE_NONE
                and end[hero_index] > 0
                and sum(1 for v in end if v > 0) >= still_needed
                and (
                    not covered
                    or max(v for k, v in enumerate(end) if k != hero_index) >= end[hero_index]
                )
            ):
                break
            if force == FORCE_HERO_BUSTS and end[hero_index] == 0:
                break
            if force == FORCE_HERO_WINS_ALL and all(
                v == 0 for k, v in enumerate(end) if k != hero_index
            ):
                break
        assert result is not None
        end = result.final_stacks()
        # Names: in a hand without full names, one or more opponents stay unknown.
        opponents = [k for k in range(len(order)) if k != hero_index]
        if plan.named[i] or not opponents:
            unmapped: frozenset[int] = frozenset()
        elif plan.mapping == "none":
            unmapped = frozenset(opponents)
        else:
            unmapped = frozenset(rng.sample(opponents, min(len(opponents), rng.randint(1, 2))))
        equity = ev_net = None
        hero_in = result.committed[hero_index]
        if result.allin_board is not None and hero_index in result.allin_players:
            shares = result.expected_shares()
            assert shares is not None  # the hand has an all-in board
            eligible_total = sum(a for a, e in result.allin_pots if hero_index in e)
            equity = shares[hero_index] / eligible_total if eligible_total else None
            ev_net = shares[hero_index] - hero_in
        if ev_net is None:
            ev_net = result.won[hero_index] - hero_in
        played.hands.append(
            PlayedHand(
                result,
                unmapped,
                _clock(day_text, plan.minute + i * minute_step),
                level,
                equity,
                ev_net,
            )
        )
        # Busted opponents leave for good (they stay in `present`, so no free seat brings them
        # back with a new stack); those the hero took chips from count as his knock-outs.
        for k, s in enumerate(order):
            if s == hero_seat:
                continue
            if end[k] == 0:
                if result.won[hero_index] > 0 and result.committed[k] > 0:
                    played.kos += 1
                del seats[s]
            else:
                seats[s] = (seats[s][0], end[k])
        seats[hero_seat] = (hero, end[hero_index])
    return played


def _preflop(r: HandResult, hero: int, flags: set) -> tuple:
    """The hero's preflop: (situation at his first action, the position he faced, his first
    action, its chart letter, the last preflop raiser) and the preflop flags."""
    pf_sit = pf_vs = first = hact = None
    raises = limpers = 0
    opener = last_raiser = -1
    hero_opened = hero_faced_3bet = False
    for a in r.actions:
        if a.street != PREFLOP or a.kind not in LETTERS:
            continue
        if a.seat == hero:
            if first is None:
                if a.all_in and a.kind in (CALL, RAISE):
                    first = "allin"
                else:
                    first = {
                        FOLD: "fold",
                        CHECK: "check",
                        CALL: "call" if raises else "limp",
                        RAISE: "raise",
                    }[a.kind]
                pf_sit = (
                    SITUATIONS[min(raises, 3)] if raises else ("limped" if limpers else "unopened")
                )
                if raises:
                    pf_vs = r.positions[last_raiser]
                elif limpers:
                    pf_vs = r.positions[opener]
                if a.kind == RAISE:
                    hact = "J" if a.all_in else "3" if raises else "R"
                else:
                    hact = {FOLD: "F", CHECK: "X", CALL: "C" if raises else "L"}[a.kind]
                if raises == 1:
                    flags.add("three_bet_opp")
                    if (
                        r.positions[hero] == "BB"
                        and limpers == 0
                        and r.positions[opener] in STEAL_POSITIONS
                    ):
                        flags.add("bb_vs_steal_opp")
            if a.kind in (CALL, RAISE):
                flags.add("vpip")
            if a.kind == RAISE:
                flags.add("pfr")
                if raises == 1:
                    flags.add("three_bet")
                if raises == 0:
                    hero_opened = True
                    if limpers == 0:
                        flags.add("rfi")
            if a.kind == FOLD and hero_faced_3bet:
                flags.add("fold_to_3bet")
        if a.kind == RAISE:
            if opener < 0:
                opener = a.seat
            if hero_opened and a.seat != hero and not hero_faced_3bet:
                hero_faced_3bet = True
                flags.add("fold_to_3bet_opp")
            raises += 1
            last_raiser = a.seat
        elif a.kind == CALL and raises == 0:
            limpers += 1
            if opener < 0:
                opener = a.seat
    return pf_sit, pf_vs, first, hact, last_raiser


def _flop_flags(r: HandResult, hero: int, aggressor: int, flags: set) -> None:
    """Continuation bets on the flop: the hero's as the preflop raiser, or his answer to one."""
    if aggressor < 0 or "saw_flop" not in flags:
        return
    flop = [a for a in r.actions if a.street == FLOP and a.kind in LETTERS]
    if aggressor == hero:
        for a in flop:
            if a.seat == hero:
                flags.add("cbet_opp")
                if a.kind == BET:
                    flags.add("cbet")
                return
            if a.kind in (BET, RAISE):
                return
        return
    for k, a in enumerate(flop):
        if a.kind in (BET, RAISE):
            if a.seat == aggressor and a.kind == BET:
                reply = next((b for b in flop[k + 1 :] if b.seat == hero), None)
                if reply is not None:
                    flags.add("fold_to_cbet_opp")
                    if reply.kind == FOLD:
                        flags.add("fold_to_cbet")
            return


def summarize(played: PlayedEntry, k: int, hand_id: str, order: int) -> HeroHand:
    """The hero's view of the k-th hand of an entry."""
    hand = played.hands[k]
    r = hand.result
    plan = played.plan
    hero = r.seat_numbers.index(played.hero_seat)
    bb = r.bb
    n = len(r.players)
    others = [r.stacks[j] for j in range(n) if j != hero]
    eff = min(r.stacks[hero], max(others)) if others else r.stacks[hero]
    flags: set = set()
    pf_sit, pf_vs, first, hact, pf_aggressor = _preflop(r, hero, flags)
    letters = ["", "", "", ""]
    for a in r.actions:
        if a.seat == hero and a.street <= RIVER and a.kind in LETTERS:
            letters[a.street] += LETTERS[a.kind]
    hero_folded = any(a.kind == FOLD and a.seat == hero for a in r.actions)
    hero_folded_pf = any(
        a.kind == FOLD and a.seat == hero and a.street == PREFLOP for a in r.actions
    )
    if len(r.board) >= 3 and not hero_folded_pf:
        flags.add("saw_flop")
    _flop_flags(r, hero, pf_aggressor, flags)
    if r.showdown and not hero_folded:
        flags.add("showdown")
    net = r.won[hero] - r.committed[hero]
    if hand.equity is not None:
        flags.add("allin")
    if net > 0:
        flags.add("won")
    line = "-".join(x for x in letters if x) if any(letters) else ""
    board = r.board
    opponents = tuple(
        r.players[j].player_id for j in range(n) if j != hero and j not in hand.unmapped
    )
    ko = 0
    end = r.final_stacks()
    if r.won[hero] > 0:
        ko = sum(1 for j in range(n) if j != hero and end[j] == 0 and r.committed[j] > 0)
    return HeroHand(
        order=order,
        hand_id=hand_id,
        account=r.players[hero].player_id,
        entry=plan.index,
        played_at=hand.played_at,
        day=hand.played_at[:10],
        level=hand.level,
        players=n,
        position=r.positions[hero],
        cards=cards_text(r.holes[hero]),
        cls=hand_class(*r.holes[hero]),
        eff_stack_bb=round(eff / bb, 1),
        pf_sit=pf_sit,
        pf_vs_pos=pf_vs,
        first=first,
        hact=hact,
        line=line,
        flags=frozenset(flags),
        pot_bb=round(r.total_pot / bb, 2),
        # Unrounded: totals add these up and round once.
        net_bb=net / bb,
        ev_bb=hand.ev_net / bb,
        equity=None if hand.equity is None else round(hand.equity, 4),
        flop=cards_text(board[:3]) if len(board) >= 3 else "",
        turn=cards_text(board[3:4]) if len(board) >= 4 else "",
        river=cards_text(board[4:5]) if len(board) >= 5 else "",
        opponents=opponents,
        named=not hand.unmapped,
        ko=ko,
    )


def opponent_counts(played: list[PlayedEntry]) -> dict[int, list[int]]:
    """Per opponent, over the hands where his name is known: [hands, voluntarily put money in,
    raised preflop, could re-raise an open, re-raised an open]."""
    counts: dict[int, list[int]] = {}
    for entry in played:
        for hand in entry.hands:
            r = hand.result
            raises = 0
            seen: dict[int, list[int]] = {}
            for a in r.actions:
                if a.street != PREFLOP or a.kind not in LETTERS:
                    continue
                if r.players[a.seat].is_hero or a.seat in hand.unmapped:
                    if a.kind == RAISE:
                        raises += 1
                    continue
                row = seen.setdefault(a.seat, [1, 0, 0, 0, 0])
                if a.kind in (CALL, RAISE):
                    row[1] = 1
                if a.kind == RAISE:
                    row[2] = 1
                if raises == 1:
                    row[3] = 1
                    if a.kind == RAISE:
                        row[4] = 1
                if a.kind == RAISE:
                    raises += 1
            for k, p in enumerate(r.players):
                if p.is_hero or k in hand.unmapped:
                    continue
                row = seen.get(k, [1, 0, 0, 0, 0])
                total = counts.setdefault(p.player_id, [0, 0, 0, 0, 0])
                for j in range(5):
                    total[j] += row[j]
    return counts


def entry_money(plan: EntryPlan, kos: int) -> dict:
    """Buy-in, prize and bounties of an entry, in its own currency."""
    tpl = plan.tpl
    prize = payout(plan.field, plan.rank, tpl.buyin * (0.5 if tpl.bounty else 1.0))
    bounty = round(kos * tpl.buyin * 0.45 * (1.0 + 0.15 * kos), 2) if tpl.bounty else 0.0
    return {"cost": round(tpl.buyin, 2), "prize": round(prize + bounty, 2), "bounty": bounty}
