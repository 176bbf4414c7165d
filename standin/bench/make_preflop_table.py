"""Writes the heads-up preflop equity table of the demo database.

One line per starting-hand class (in `all_classes` order), one number per
opposing class: the first class's share of the pot all-in preflop, in
thousandths, ties counted half. Seeded Monte Carlo over suit choices and
boards, so the file is the same on every run:

    python3 standin/bench/make_preflop_table.py [samples]
"""

from __future__ import annotations

import random
import sys
from multiprocessing import Pool
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "worker"))

from tfworker.data.cards import all_classes, class_combos  # noqa: E402
from tfworker.data.equity import PREFLOP_TABLE_PATH  # noqa: E402
from tfworker.data.evaluator import evaluate  # noqa: E402

SEED = 20260101
CLASSES = all_classes()


def row(args: tuple[int, int]) -> list[int]:
    i, samples = args
    rng = random.Random(SEED * 1000 + i)
    mine = class_combos(CLASSES[i])
    out = []
    for j in range(len(CLASSES)):
        theirs = class_combos(CLASSES[j])
        pairs = [(a, b) for a in mine for b in theirs if not set(a) & set(b)]
        won = 0.0
        for _ in range(samples):
            a, b = rng.choice(pairs)
            rest = [c for c in range(52) if c not in a and c not in b]
            board = rng.sample(rest, 5)
            sa = evaluate(list(a) + board)
            sb = evaluate(list(b) + board)
            won += 1.0 if sa > sb else 0.5 if sa == sb else 0.0
        out.append(round(1000 * won / samples))
    return out


def main() -> None:
    samples = int(sys.argv[1]) if len(sys.argv) > 1 else 1500
    with Pool() as pool:
        rows = pool.map(row, [(i, samples) for i in range(len(CLASSES))])
    # Make the table consistent: A against B and B against A add up to 1000.
    for i in range(len(CLASSES)):
        for j in range(i + 1, len(CLASSES)):
            a = (rows[i][j] + 1000 - rows[j][i]) / 2
            rows[i][j] = round(a)
            rows[j][i] = 1000 - rows[i][j]
        rows[i][i] = 500
    text = "".join(" ".join(str(v) for v in r) + "\n" for r in rows)
    Path(PREFLOP_TABLE_PATH).write_text(text, encoding="ascii")
    print(f"wrote {PREFLOP_TABLE_PATH}")


if __name__ == "__main__":
    main()
