"""The opponents of the demo database: a pool per brand, each with a lasting playing type
that shapes every decision they make (see simulator.decide)."""

from __future__ import annotations

import random
from dataclasses import dataclass

PLAYER_TYPES = ("fish", "maniac", "lag", "tag", "nit", "passive")
# How common each type is in the pool.
TYPE_WEIGHTS = (22, 5, 14, 30, 16, 13)


@dataclass(frozen=True)
class Style:
    """Preflop ranges (shares of all starting hands) and postflop tendencies."""

    open_range: float  # opening range from the cut-off, scaled by position
    limp: float  # chance to limp a hand it would not raise
    call_range: float  # calls an open with hands in this share
    three_bet: float  # re-raises with hands in this share
    call_allin: float  # calls an all-in with hands in this share (before pot odds)
    aggression: float  # betting and raising postflop, 0 to 1
    call_down: float  # calling postflop with middling hands, 0 to 1
    bluff: float  # betting with nothing, 0 to 1


STYLES = {
    "fish": Style(0.42, 0.55, 0.38, 0.03, 0.30, 0.25, 0.85, 0.10),
    "maniac": Style(0.62, 0.05, 0.30, 0.20, 0.40, 0.85, 0.55, 0.55),
    "lag": Style(0.42, 0.02, 0.20, 0.11, 0.20, 0.65, 0.45, 0.35),
    "tag": Style(0.30, 0.01, 0.13, 0.07, 0.12, 0.55, 0.40, 0.25),
    "nit": Style(0.17, 0.01, 0.07, 0.03, 0.06, 0.40, 0.25, 0.10),
    "passive": Style(0.26, 0.45, 0.30, 0.02, 0.16, 0.15, 0.70, 0.05),
    # The hero: a solid player with a few leaks (calls 3-bets and all-ins a bit wide).
    "hero": Style(0.31, 0.00, 0.15, 0.08, 0.16, 0.55, 0.50, 0.25),
}


@dataclass(frozen=True)
class Player:
    player_id: int
    nickname: str
    brand: str
    kind: str  # a PLAYER_TYPES member, or "hero"

    @property
    def style(self) -> Style:
        return STYLES[self.kind]

    @property
    def is_hero(self) -> bool:
        return self.kind == "hero"


_SYLLABLES = (
    "ka",
    "lo",
    "mi",
    "ran",
    "to",
    "vo",
    "zen",
    "ar",
    "bel",
    "cor",
    "dun",
    "el",
    "fa",
    "gri",
    "hal",
    "io",
    "jun",
    "kip",
    "lux",
    "mar",
    "nor",
    "om",
    "pil",
    "qua",
    "ros",
    "sol",
    "tam",
    "ur",
    "vex",
    "wil",
    "xa",
    "yor",
    "zu",
    "tri",
    "ban",
    "mo",
    "sha",
    "kai",
    "rio",
    "den",
)
_WORDS = (
    "Shark",
    "Fold",
    "River",
    "Ace",
    "Donk",
    "Bluff",
    "Chip",
    "Tilt",
    "Nuts",
    "Pocket",
    "Lucky",
    "Royal",
    "Tiger",
    "Lotus",
    "Dragon",
    "Storm",
    "Queen",
    "King",
    "Jack",
    "Ghost",
    "Wolf",
    "Panda",
    "Viper",
    "Hawk",
    "Boss",
    "Ninja",
    "Rocket",
    "Moon",
    "Star",
    "Ice",
)


def _nickname(rng: random.Random, taken: set[str]) -> str:
    while True:
        shape = rng.random()
        if shape < 0.4:
            name = "".join(rng.choice(_SYLLABLES) for _ in range(rng.randint(2, 3))).capitalize()
            name += str(rng.randint(1, 999)) if rng.random() < 0.5 else ""
        elif shape < 0.75:
            name = (
                rng.choice(_WORDS)
                + rng.choice(_WORDS)
                + (str(rng.randint(0, 99)) if rng.random() < 0.4 else "")
            )
        else:
            name = (
                rng.choice(("x", "mr", "big", "lil", "the", ""))
                + rng.choice(_WORDS).lower()
                + str(rng.randint(10, 9999))
            )
        if name not in taken:
            taken.add(name)
            return name


def make_pool(rng: random.Random, brand: str, size: int, first_id: int) -> list[Player]:
    """`size` opponents of one brand with ids from `first_id`; the order is how often they
    turn up (the first ones are the regulars, see `pick`)."""
    taken: set[str] = set()
    return [
        Player(
            first_id + i, _nickname(rng, taken), brand, rng.choices(PLAYER_TYPES, TYPE_WEIGHTS)[0]
        )
        for i in range(size)
    ]


def pick(pool: list[Player], rng: random.Random, exclude: set[int]) -> Player:
    """An opponent for a free seat: regulars often, a long tail of others now and then."""
    while True:
        player = pool[int(len(pool) * rng.random() ** 1.3)]
        if player.player_id not in exclude:
            return player
