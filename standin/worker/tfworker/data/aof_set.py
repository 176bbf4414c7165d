"""The demo All-in or Fold set: the network's push-or-fold cash game at a few stakes, played
by the second hero account against a pool of regulars, from a fixed seed.

Four seats (CO, BTN, SB, BB), 20 big blinds each, blinds of a half and one big blind, no
ante. Every decision is all-in or fold. The push/fold chart is made by rule from the
starting-hand ranking (equity.class_strength); the pool's players play it a little looser or
tighter each, the hero follows it except for a few deviations. The EV of an all-in of the
hero counts every board for the hole cards of the players all in, so playing the set takes
most of a minute: its rows are shipped (`set_rows`), and the set is made from them on first
use; the last days' sessions are held back until a collection brings them in
(`AofStore.collect`).
"""

from __future__ import annotations

import random
import threading
from dataclasses import dataclass
from datetime import date, timedelta
from functools import lru_cache
from typing import Callable

from . import shipped
from .cards import DECK, cards_text, hand_class
from .equity import class_strength, expected_shares
from .evaluator import evaluate
from .plan import HERO_ACCOUNTS
from .simulator import side_pots

SEED = 0xA0F_2026
HERO = HERO_ACCOUNTS[1]
BRAND = HERO.brand
POSITIONS = ("CO", "BTN", "SB", "BB")  # in the order they act
STACK_BB = 20.0
BLINDS = {"SB": 0.5, "BB": 1.0}
# (stake as listed, big blind in USD, hands played)
STAKES = (("0.10/0.20", 0.20, 1500), ("0.25/0.50", 0.50, 1100), ("1/2", 2.0, 500))
HISTORY_DAYS = 60
HELD_BACK_DAYS = 3  # the newest sessions, brought in by a collection
POOL_SIZE = 72
UNNAMED = 12  # pool players known only by an alias
HERO_DEVIATION = 0.07  # share of the hero's decisions off the chart

# Push/fold chart: per cent of deals played all-in first in, and calling one all-in by the
# position of the player who went all-in; calling two or more.
PUSH_FIRST_IN = {"CO": 22, "BTN": 30, "SB": 46}
CALL_VS = {"CO": 12, "BTN": 15, "SB": 24}
CALL_VS_MULTI = 5

ALLIN, FOLD = "allin", "fold"


@lru_cache(maxsize=1)
def _top_share() -> dict[str, float]:
    """Per cent of deals at least as strong as each class (0 = the best hand)."""
    strength = class_strength()
    return {cls: 100 * (1 - place) for cls, place in strength.items()}


def spot_of(shovers: list[str]) -> str:
    if not shovers:
        return "first_in"
    return f"vs_{shovers[0]}" if len(shovers) == 1 else "vs_multi"


def chart_share(position: str, spot: str) -> float:
    if spot == "first_in":
        return PUSH_FIRST_IN.get(position, 0)
    if spot == "vs_multi":
        return CALL_VS_MULTI
    return CALL_VS.get(spot[3:], 0)


def chart_action(position: str, spot: str, cls: str) -> str:
    """What the chart does with a class in a spot: "allin" or "fold"."""
    return ALLIN if _top_share()[cls] < chart_share(position, spot) else FOLD


@dataclass(frozen=True)
class PoolPlayer:
    player_id: int
    alias: str
    nickname: str  # empty when only the alias is known
    looseness: float  # points added to the chart's share


@dataclass(frozen=True)
class Decision:
    player_id: int  # 0 for the hero
    position: str
    spot: str
    action: str
    shown: str | None  # the class shown at showdown


@dataclass(frozen=True)
class AofHand:
    hand_id: str
    stake: str
    bb_usd: float
    day: str
    played_at: str
    position: str  # the hero's
    cls: str
    cards: str
    spot: str | None  # None: the hero had no decision (a walk in the big blind)
    action: str | None
    chart: str | None
    net_bb: float
    ev_bb: float
    decisions: tuple[Decision, ...]  # the opponents' decisions


def make_pool(rng: random.Random) -> tuple[PoolPlayer, ...]:
    pool = []
    for k in range(POOL_SIZE):
        nickname = (
            ""
            if k >= POOL_SIZE - UNNAMED
            else f"{rng.choice(NAME_PARTS)}{rng.choice(NAME_ENDS)}{k}"
        )
        pool.append(
            PoolPlayer(
                90_000 + k, f"{(k * 2654435761) & 0xFFFFFF:06x}", nickname, rng.uniform(-8, 14)
            )
        )
    return tuple(pool)


NAME_PARTS = (
    "Lotus",
    "River",
    "Jade",
    "Tiger",
    "Monsoon",
    "Bamboo",
    "Pho",
    "Halong",
    "Saigon",
    "Lantern",
    "Dragon",
)
NAME_ENDS = ("Shove", "Push", "Fold", "Ace", "Nit", "Rush", "Kid", "Pro")


def _allin_ev(holes: list[tuple[int, int]], put: list[float], shovers: list[int], me: int) -> float:
    """A shover's expected result in big blinds: his expected share of the pots (every board
    dealt out for the hole cards of the players all in) less what he put in."""
    # Chips are counted in half big blinds, the smallest amount put in.
    pots = side_pots([round(2 * p) for p in put], shovers)
    local = {seat: k for k, seat in enumerate(shovers)}
    shares = expected_shares(
        [holes[s] for s in shovers],
        [],
        [(amount, tuple(local[s] for s in eligible)) for amount, eligible in pots],
    )
    return shares[local[me]] / 2 - put[me]


# The EV of a shover (holes and chips put in by seat, the seats all in, his seat).
AllinEv = Callable[[list[tuple[int, int]], list[float], list[int], int], float]


def _play(
    rng: random.Random, seats: list[PoolPlayer | None], hero_seat: int, allin_ev: AllinEv
) -> tuple:
    """One hand: the seats in position order (None: the hero). Answers the hero's (spot,
    action, chart, net, EV, cards), every decision (seat, spot, action) and the classes shown
    at showdown by seat."""
    deal = rng.sample(DECK, 13)
    holes = [(deal[2 * k], deal[2 * k + 1]) for k in range(4)]
    board = deal[8:13]
    shovers: list[int] = []
    hero_spot = hero_action = hero_chart = None
    acts: list[tuple[int, str, str]] = []
    for seat, position in enumerate(POSITIONS):
        if position == "BB" and not shovers:
            break  # a walk: the big blind has nothing to decide
        cls = hand_class(*holes[seat])
        spot = spot_of([POSITIONS[s] for s in shovers])
        chart = chart_action(position, spot, cls)
        player = seats[seat]
        if player is None:
            action = (
                chart if rng.random() >= HERO_DEVIATION else (FOLD if chart == ALLIN else ALLIN)
            )
            hero_spot, hero_action, hero_chart = spot, action, chart
        else:
            share = max(2.0, min(95.0, chart_share(position, spot) + player.looseness))
            action = ALLIN if _top_share()[cls] < share else FOLD
        acts.append((seat, spot, action))
        if action == ALLIN:
            shovers.append(seat)
    put = [BLINDS.get(p, 0.0) for p in POSITIONS]
    for s in shovers:
        put[s] = STACK_BB
    pot = sum(put)
    if len(shovers) <= 1:
        winner = shovers[0] if shovers else POSITIONS.index("BB")
        net = (pot if winner == hero_seat else 0.0) - put[hero_seat]
        return hero_spot, hero_action, hero_chart, net, net, holes[hero_seat], acts, {}
    scores = {s: evaluate([*holes[s], *board]) for s in shovers}
    best = max(scores.values())
    winners = [s for s, v in scores.items() if v == best]
    net = (pot / len(winners) if hero_seat in winners else 0.0) - put[hero_seat]
    if hero_seat in shovers:
        ev = allin_ev(holes, put, shovers, hero_seat)
    else:
        ev = net
    shown = {s: hand_class(*holes[s]) for s in shovers}
    return hero_spot, hero_action, hero_chart, net, ev, holes[hero_seat], acts, shown


def play_rows(seed: int = SEED, allin_ev: AllinEv = _allin_ev) -> list[list]:
    """Every hand of the set, free of dates: [days before the anchor, minute of the day, hand
    id, stake's place in STAKES, position, class, cards, spot, action, chart, net, EV, the
    opponents' decisions as [player id, position, spot, action, class shown]]. The EV of the
    hero's all-ins with a showdown comes from `allin_ev`."""
    rng = random.Random(seed)
    pool = make_pool(rng)
    rows: list[list] = []
    number = 0
    for place, (_, _, count) in enumerate(STAKES):
        regulars = rng.sample(pool, 24)  # who plays at this stake
        days = sorted(rng.randint(1, HISTORY_DAYS) for _ in range(count // 50 + 1))
        for k in range(count):
            day_back = days[k * len(days) // count]
            minute = 18 * 60 + (k % 50) * 3 // 2 + rng.randint(0, 1)
            hero_seat = rng.randrange(4)
            opponents = iter(rng.sample(regulars, 3))
            seats = [None if s == hero_seat else next(opponents) for s in range(4)]
            spot, action, chart, net, ev, cards, acts, shown = _play(
                rng, seats, hero_seat, allin_ev
            )
            number += 1
            decisions = [
                [player.player_id, POSITIONS[s], spot_, act, shown.get(s)]
                for s, spot_, act in acts
                if (player := seats[s]) is not None
            ]
            rows.append(
                [
                    day_back,
                    minute,
                    f"AOF{number:07d}",
                    place,
                    POSITIONS[hero_seat],
                    hand_class(*cards),
                    cards_text(cards),
                    spot,
                    action,
                    chart,
                    round(net, 2),
                    round(ev, 4),
                    decisions,
                ]
            )
    return rows


def dated_hands(rows: list[list], anchor: date) -> list[AofHand]:
    """The hands of `play_rows` on the days before `anchor`, in time order."""
    hands = []
    for day_back, minute, hand_id, place, position, cls, cards, *rest in rows:
        spot, action, chart, net, ev, decisions = rest
        stake, bb_usd, _ = STAKES[place]
        day = (anchor - timedelta(days=day_back)).isoformat()
        hands.append(
            AofHand(
                hand_id=hand_id,
                stake=stake,
                bb_usd=bb_usd,
                day=day,
                played_at=f"{day} {minute // 60:02d}:{minute % 60:02d}",
                position=position,
                cls=cls,
                cards=cards,
                spot=spot,
                action=action,
                chart=chart,
                net_bb=net,
                ev_bb=ev,
                decisions=tuple(Decision(*d) for d in decisions),
            )
        )
    hands.sort(key=lambda h: (h.played_at, h.hand_id))
    return hands


# What the rows of the set are worked out from.
ROWS_SOURCES = tuple(
    f"data/{name}"
    for name in (
        "aof_set.py", "cards.py", "equity.py", "evaluator.py", "simulator.py", "demo_ranking.txt",
    )
)  # fmt: skip


def rows_key(seed: int = SEED) -> str:
    return shipped.source_key(ROWS_SOURCES, seed)


def set_rows(seed: int = SEED) -> list[list]:
    """The rows of the set: those shipped with the worker when they are of this code and seed,
    else played now."""
    rows = shipped.read_json(shipped.AOF_FILE, rows_key(seed))
    return rows if isinstance(rows, list) else play_rows(seed)


def play_set(anchor: date, seed: int = SEED) -> tuple[list[AofHand], tuple[PoolPlayer, ...]]:
    """Every hand of the set in time order, and the pool."""
    return dated_hands(set_rows(seed), anchor), make_pool(random.Random(seed))


class AofStore:
    """The set as the worker holds it: every hand but the held-back sessions until a
    collection brings them in. Each change swaps in a new tuple, so a reader sees one state."""

    def __init__(self, anchor: date, seed: int = SEED):
        hands, pool = play_set(anchor, seed)
        self.anchor = anchor
        self.pool = {p.player_id: p for p in pool}
        self.stakes = tuple(stake for stake, _, _ in STAKES)
        first_held = (anchor - timedelta(days=HELD_BACK_DAYS)).isoformat()
        self.hands: tuple[AofHand, ...] = tuple(h for h in hands if h.day < first_held)
        self._held: tuple[AofHand, ...] = tuple(h for h in hands if h.day >= first_held)
        self._lock = threading.Lock()

    @property
    def waiting(self) -> int:
        """Hands a collection would bring in."""
        return len(self._held)

    def collect(self) -> int:
        """Brings in the held-back sessions (once); answers how many hands were new."""
        with self._lock:
            held, self._held = self._held, ()
            if held:
                self.hands = tuple(
                    sorted(self.hands + held, key=lambda h: (h.played_at, h.hand_id))
                )
        return len(held)


_stores: dict[date, AofStore] = {}
_stores_lock = threading.Lock()


def store(anchor: date) -> AofStore:
    """The worker's one All-in or Fold set for its anchor day, made on first use."""
    with _stores_lock:
        found = _stores.get(anchor)
        if found is None:
            found = _stores[anchor] = AofStore(anchor)
        return found


def aof_hands_waiting(anchor: date) -> int:
    """For a collection job's progress: the All-in or Fold hands a collection would bring in."""
    return store(anchor).waiting


def collect_aof_hands(anchor: date) -> int:
    """For a collection job: brings in the All-in or Fold sessions not collected yet and
    answers how many hands they hold (its `counters.aof_hands`); 0 once they are in."""
    return store(anchor).collect()
