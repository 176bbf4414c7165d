"""Writes the demo ZIP archives a user can drop on the ZIP import view of the stand-in:
worker/tfworker/data/zip_demo/. The output is the same on every run (fixed seed and times).

    python3 standin/bench/make_demo_zips.py
"""

from __future__ import annotations

import random
import zipfile
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "worker" / "tfworker" / "data" / "zip_demo"
STAMP = (2026, 3, 14, 18, 0, 0)
RANKS = "23456789TJQKA"
SUITS = "cdhs"


def hand_text(
    rng: random.Random, hand_id: str, hero: str, table: str, day: str, minute: int
) -> str:
    deck = [r + s for r in RANKS for s in SUITS]
    rng.shuffle(deck)
    seats = [hero] + [f"{rng.getrandbits(24):06x}" for _ in range(5)]
    lines = [
        f"Poker Hand #{hand_id}: Tournament #90210, {table} Hold'em No Limit - Level3(25/50) - "
        f"{day} {18 + minute // 60:02d}:{minute % 60:02d}:00",
        f"Table '{table} 12' 6-max Seat #1 is the button",
    ]
    lines += [
        f"Seat {n}: {name} ({rng.randrange(800, 4000):,} in chips)"
        for n, name in enumerate(seats, 1)
    ]
    lines.append("*** HOLE CARDS ***")
    lines.append(f"Dealt to {hero} [{deck[0]} {deck[1]}]")
    lines += [f"Dealt to {name} " for name in seats[1:]]
    lines.append(f"{seats[rng.randrange(1, 6)]}: folds")
    lines.append(f"{hero}: raises 100 to 150")
    lines.append("*** SUMMARY ***")
    return "\n".join(lines) + "\n\n"


def history(
    seed: int,
    prefix: str,
    hero: str,
    count: int,
    table: str = "Daily Hyper $10",
    day: str = "2026/03/14",
):
    rng = random.Random(seed)
    return "".join(hand_text(rng, f"{prefix}{n:05d}", hero, table, day, n) for n in range(count))


def write(name: str, members: dict[str, str | bytes]) -> Path:
    path = OUT / name
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for member, data in members.items():
            archive.writestr(zipfile.ZipInfo(member, STAMP), data, zipfile.ZIP_DEFLATED)
    return path


def damage(path: Path) -> None:
    """Flips one byte of the first member's compressed data: its CRC check fails."""
    with zipfile.ZipFile(path) as archive:
        info = archive.infolist()[0]
    data = bytearray(path.read_bytes())
    data[info.header_offset + 30 + len(info.filename.encode()) + len(info.extra) + 40] ^= 0xFF
    path.write_bytes(bytes(data))


def main() -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    lotus = {
        "GG20260314-1800 - Daily Hyper $10.txt": history(1, "ZD1", "LotusPond", 24),
        "GG20260314-1930 - Bounty Hunters $5.txt": history(
            2, "ZD2", "LotusPond", 18, "Bounty Hunters $5"
        ),
    }
    write("LotusPond-2026-03-14.zip", lotus)
    write("LotusPond-2026-03-14 (copy).zip", lotus)
    write(
        "MekongTide-2026-03-12.zip",
        {"GG20260312.txt": history(3, "ZM1", "MekongTide", 15, day="2026/03/12")},
    )
    write(
        "SomeoneElse-2026-03-10.zip",
        {"GG20260310.txt": history(4, "ZS1", "SomeoneElse", 12, day="2026/03/10")},
    )
    aof = history(5, "ZF1", "LotusPond", 20, "All-in or Fold $1", "2026/03/13")
    write("AllinOrFold-2026-03-13.zip", {"GG20260313 - All-in or Fold.txt": aof})
    write(
        "Screenshots.zip",
        {"readme.txt": "Screenshots of my session.\n", "table.png": bytes(range(256)) * 4},
    )
    damaged = write(
        "Damaged-2026-03-11.zip",
        {"GG20260311.txt": history(6, "ZX1", "LotusPond", 30, day="2026/03/11")},
    )
    damage(damaged)
    (OUT / "README.txt").write_text(
        "Demo archives for the ZIP import of the stand-in worker"
        " (made by standin/bench/make_demo_zips.py):\n"
        "LotusPond and MekongTide files are ready, the copy repeats the LotusPond hands,"
        " SomeoneElse belongs to\n"
        "no known account, Damaged fails its CRC check, Screenshots holds no hand history,"
        " and AllinOrFold is\n"
        "imported at once as All-in or Fold hands.\n"
    )


if __name__ == "__main__":
    main()
