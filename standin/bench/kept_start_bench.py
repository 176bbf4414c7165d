"""How long the stand-in worker takes to start with hands kept from earlier ZIP imports: data
roots holding 0, 5,000, 20,000 and 100,000 kept imported hands of a hero account (imports of
5,000 hands, tournaments of 150 hands over the last 30 days), each committed as the worker
commits an import. For each, the worker is started twice, one start after the other, and the
summary is asked again and again from the start on; the figures are the time from the start
until the summary answers with every hand, and how many answers on the way were not answers
(the goal: within 5 s for 20,000 kept hands, and none that is not an answer).

Making the data roots plays every hand once (a few milliseconds each: minutes for 100,000).

    python3 standin/bench/kept_start_bench.py [hands ...]
"""

from __future__ import annotations

import shutil
import sys
import tempfile
import time
from datetime import date, timedelta
from pathlib import Path
from types import SimpleNamespace
from typing import Any

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "worker"))
sys.path.insert(0, str(HERE.parent))

from tests.support import WAIT, WorkerProcess  # noqa: E402
from tfworker import zip_imports  # noqa: E402
from tfworker.data.codec import PACKAGED_SET, read_set  # noqa: E402
from tfworker.data.database import Database  # noqa: E402

GOAL_S = 5.0
GOAL_HANDS = 20_000
SIZES = (0, 5_000, 20_000, 100_000)
SCENARIO = "connected"
IMPORT_HANDS = 5_000
ENTRY_HANDS = 150
DAYS = 30
OWNER = {"account_id": "natural8-lotuspond", "nickname": "LotusPond", "brand": "NATURAL8"}
SUMMARY = {"route": "summary", "params": {"lang": "en"}}


def import_files(number: int, today: date) -> list[dict]:
    """The files of the `number`-th import: IMPORT_HANDS hands of the owner."""
    entries = []
    for k in range(IMPORT_HANDS // ENTRY_HANDS + 1):
        count = min(ENTRY_HANDS, IMPORT_HANDS - k * ENTRY_HANDS)
        if count <= 0:
            break
        entries.append(
            {
                "nickname": OWNER["nickname"],
                "brand": OWNER["brand"],
                "tournament_id": 800_000 + number * 100 + k,
                "name": "Daily Hyper $10",
                "day": (today - timedelta(days=(number + k) % DAYS + 1)).isoformat(),
                "minute": 600 + k,
                "hand_ids": [f"KI{number:03d}-{k:03d}-{n:03d}" for n in range(count)],
            }
        )
    return [{**OWNER, "entries": entries}]


class Roots:
    """Data roots with more and more kept hands, each made from the one before."""

    def __init__(self, folder: Path):
        self.folder = folder
        self.today = date.today()
        data = read_set(PACKAGED_SET)
        if data is None:
            raise SystemExit("the packaged demo set is missing: run make_demo_set.py")
        self.database = Database(data, self.today)
        self.imports = 0
        self.root = folder / "data-0"
        self.root.mkdir()

    def with_hands(self, hands: int) -> Path:
        root = self.folder / f"data-{hands}"
        if root != self.root:
            shutil.copytree(self.root, root)
        service = SimpleNamespace(database=lambda: self.database)
        ctx: Any = SimpleNamespace(data_root=root, scenario=SCENARIO, analysis=service)
        while self.imports * IMPORT_HANDS < hands:
            self.imports += 1
            files = import_files(self.imports, self.today)
            job_id = f"job-bench-{self.imports:03d}-zip"
            zip_imports.commit_files(ctx, job_id, files, "2026-01-01T00:00:00.000Z")
            print(f"  kept {self.imports * IMPORT_HANDS} hands", file=sys.stderr)
        self.root = root
        return root


def first_full_summary(root: Path, hands: int) -> tuple[float, int]:
    """Seconds from a start until the summary counts `hands`, and the failed answers on the
    way."""
    started = time.monotonic()
    worker = WorkerProcess(root, {"TFW_SCENARIO": SCENARIO, "TFW_WARM": "1"})
    failed = 0
    try:
        while True:
            answer = worker.call("analysis.get", SUMMARY)
            if not answer.get("ok") or answer["result"].get("status") != 200:
                failed += 1
            elif answer["result"]["data"]["hands"] >= hands:
                took = time.monotonic() - started
                break
            if time.monotonic() - started > WAIT * 10:
                raise SystemExit(f"no summary of {hands} hands in time")
        worker.close()
    finally:
        worker.kill()
    return took, failed


def main() -> None:
    sizes = sorted(int(arg) for arg in sys.argv[1:]) or list(SIZES)
    with tempfile.TemporaryDirectory() as tmp:
        roots = Roots(Path(tmp))
        base = len(roots.database.view.hands)
        rows = []
        for hands in sizes:
            root = roots.with_hands(hands)
            first = first_full_summary(root, base + hands)
            second = first_full_summary(root, base + hands)
            rows.append((hands, first, second))
    print(f"{'kept hands':>10} {'first start':>12} {'next start':>11} {'not answers':>12}")
    for hands, (first_s, first_failed), (next_s, next_failed) in rows:
        goal = hands == GOAL_HANDS and max(first_s, next_s) > GOAL_S
        mark = f"  over {GOAL_S:.0f} s" if goal else ""
        print(
            f"{hands:>10} {first_s:>11.1f}s {next_s:>10.1f}s"
            f" {first_failed + next_failed:>12}{mark}"
        )


if __name__ == "__main__":
    main()
