"""Writes the heads-up preflop equity table: one line per starting-hand class (in
`all_classes` order), one number per opposing class: the first class's share of the pot all
in before the flop, in millionths, ties counted half.

Exact: each entry is the average, over every pair of hands of the two classes that share no
card, of that pair's share over every board. Hands that differ only by a renaming of the
suits have the same share, so each such deal is worked out once (with the all-in equity of
the hands, every board counted): 47,008 deals, some 45 minutes on two cores.

    python3 standin/bench/make_preflop_table.py [--jobs J]
"""

from __future__ import annotations

import argparse
import sys
import time
from itertools import combinations, permutations
from multiprocessing import Pool
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "worker"))

from tfworker.data.cards import all_classes, class_combos  # noqa: E402
from tfworker.data.equity import (  # noqa: E402
    PREFLOP_TABLE_PATH,
    PREFLOP_TABLE_SCALE,
    expected_shares,
)

Hole = tuple[int, int]
SUIT_ORDERS = tuple(permutations(range(4)))


def _renamed(hole: Hole, order: tuple[int, ...]) -> Hole:
    a, b = ((c & ~3) | order[c & 3] for c in hole)
    return (a, b) if a < b else (b, a)


def canonical(a: Hole, b: Hole) -> tuple[tuple[Hole, Hole], bool]:
    """The deal that stands for `a` against `b` under every renaming of the suits (the least
    one, the lower hand first), and whether `a` came out second."""
    best: tuple[Hole, Hole] | None = None
    swapped = False
    for order in SUIT_ORDERS:
        x, y = _renamed(a, order), _renamed(b, order)
        key, flip = ((x, y), False) if x <= y else ((y, x), True)
        if best is None or key < best:
            best, swapped = key, flip
    assert best is not None
    return best, swapped


def share(deal: tuple[Hole, Hole]) -> tuple[tuple[Hole, Hole], float]:
    """The first hand's share of a pot both are all in for, over every board."""
    return deal, expected_shares(list(deal), [], [(1, (0, 1))])[0]


def class_pairs():
    """Every (class, class) with the pairs of hands, sharing no card, that stand for it."""
    classes = all_classes()
    combos = {c: [tuple(sorted(h)) for h in class_combos(c)] for c in classes}
    for i, ci in enumerate(classes):
        for j in range(i, len(classes)):
            cj = classes[j]
            yield i, j, [(a, b) for a in combos[ci] for b in combos[cj] if not set(a) & set(b)]


def table(shares: dict) -> list[list[int]]:
    """The class table from each canonical deal's share."""
    n = len(all_classes())
    rows = [[0] * n for _ in range(n)]
    for i, j, pairs in class_pairs():
        total = 0.0
        for a, b in pairs:
            deal, swapped = canonical(a, b)
            total += 1 - shares[deal] if swapped else shares[deal]
        rows[i][j] = round(PREFLOP_TABLE_SCALE * total / len(pairs))
        if i != j:
            rows[j][i] = PREFLOP_TABLE_SCALE - rows[i][j]
    return rows


def deals() -> list[tuple[Hole, Hole]]:
    hands = list(combinations(range(52), 2))
    out = set()
    for a, b in combinations(hands, 2):
        if not set(a) & set(b):
            out.add(canonical(a, b)[0])
    return sorted(out)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    started = time.perf_counter()
    todo = deals()
    print(f"{len(todo)} deals up to suits ({time.perf_counter() - started:.0f} s)", flush=True)
    shares: dict = {}
    with Pool(args.jobs) as pool:
        for deal, value in pool.imap_unordered(share, todo, chunksize=32):
            shares[deal] = value
            if len(shares) % 2000 == 0:
                print(f"  {len(shares)} ({time.perf_counter() - started:.0f} s)", flush=True)
    rows = table(shares)
    text = "".join(" ".join(str(v) for v in r) + "\n" for r in rows)
    Path(PREFLOP_TABLE_PATH).write_text(text, encoding="ascii")
    print(f"wrote {PREFLOP_TABLE_PATH} ({time.perf_counter() - started:.0f} s)")


if __name__ == "__main__":
    main()
