"""Cards as small integers: rank * 4 + suit, rank 0 = deuce ... 12 = ace."""

from __future__ import annotations

RANKS = "23456789TJQKA"
SUITS = "cdhs"
DECK = tuple(range(52))


def rank(card: int) -> int:
    return card >> 2


def suit(card: int) -> int:
    return card & 3


def card_text(card: int) -> str:
    return RANKS[card >> 2] + SUITS[card & 3]


def cards_text(cards) -> str:
    return " ".join(card_text(c) for c in cards)


def parse_card(text: str) -> int:
    if len(text) != 2 or text[0] not in RANKS or text[1] not in SUITS:
        raise ValueError(f"not a card: {text!r}")
    return RANKS.index(text[0]) * 4 + SUITS.index(text[1])


def parse_cards(text: str) -> list[int]:
    return [parse_card(part) for part in text.split()]


def parse_hole(text: str) -> tuple[int, int]:
    """A player's two hole cards, such as "As Kh"."""
    cards = parse_cards(text)
    if len(cards) != 2:
        raise ValueError(f"not two hole cards: {text!r}")
    return cards[0], cards[1]


def hand_class(a: int, b: int) -> str:
    """The starting-hand class of two hole cards: "AA", "AKs", "T9o"."""
    ra, rb = a >> 2, b >> 2
    if ra < rb:
        ra, rb = rb, ra
    if ra == rb:
        return RANKS[ra] * 2
    return RANKS[ra] + RANKS[rb] + ("s" if (a & 3) == (b & 3) else "o")


def all_classes() -> list[str]:
    """The 169 classes, pairs, suited and offsuit, highest first."""
    out = []
    for hi in range(12, -1, -1):
        for lo in range(hi, -1, -1):
            if hi == lo:
                out.append(RANKS[hi] * 2)
            else:
                out.append(RANKS[hi] + RANKS[lo] + "s")
                out.append(RANKS[hi] + RANKS[lo] + "o")
    return out


def class_combos(cls: str) -> list[tuple[int, int]]:
    """Every pair of cards of a class."""
    hi, lo = RANKS.index(cls[0]), RANKS.index(cls[1])
    combos = []
    for s1 in range(4):
        for s2 in range(4):
            if hi == lo and s2 <= s1:
                continue
            suited = s1 == s2
            if hi != lo and (cls[2] == "s") != suited:
                continue
            combos.append((hi * 4 + s1, lo * 4 + s2))
    return combos
