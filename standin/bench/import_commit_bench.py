"""The stand-in worker's answers while it imports a large ZIP archive: for archives of 5,000
and 20,000 hands of a hero account (tournaments of 150 hands over the last 30 days), the
worker reads its set, inspects and imports the archive, and app.snapshot is asked again and
again, one after the other, until the import job has ended: at its end ("finished"), or
stopped for good by collect.cancel once every hand is imported ("cancelled"). The figures are
how long the job took, how long its commit took (the job in "building_analysis", or
"stopping"), and the slowest snapshot answer through the whole job and through the commit
(the goal: within 1 s all through it).

    python3 standin/bench/import_commit_bench.py [hands ...]
"""

from __future__ import annotations

import random
import sys
import tempfile
import time
import zipfile
from datetime import date, timedelta
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
sys.path.insert(0, str(HERE))

from first_answer_bench import wait_until_read  # noqa: E402
from make_demo_zips import hand_text  # noqa: E402
from tests.support import WorkerProcess  # noqa: E402

GOAL_MS = 1000.0
SIZES = (5_000, 20_000)
HERO = "LotusPond"
ENTRY_HANDS = 150
DAYS = 30
# The job takes a step every 50 ms: the figures are about the commit, not the pace.
ENV = {"TFW_SCENARIO": "connected", "TFW_TICK_SECONDS": "0.05"}


def archive(path: Path, hands: int) -> str:
    """An export of `hands` hands of the hero, one member per tournament."""
    rng = random.Random(hands)
    today = date.today()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for entry in range((hands + ENTRY_HANDS - 1) // ENTRY_HANDS):
            day = (today - timedelta(days=entry % DAYS + 1)).strftime("%Y/%m/%d")
            count = min(ENTRY_HANDS, hands - entry * ENTRY_HANDS)
            text = "".join(
                hand_text(rng, f"BX{entry:04d}{k:04d}", HERO, "Daily Hyper $10", day, k * 2)
                for k in range(count)
            ).replace("Tournament #90210", f"Tournament #{700_000 + entry}")
            out.writestr(f"GG-{entry:04d}.txt", text)
    return str(path)


def ok(worker: WorkerProcess, method: str, params: dict | None = None):
    answer = worker.call(method, params or {})
    if not answer.get("ok"):
        raise SystemExit(f"{method}: {answer}")
    return answer["result"]


# How the job ends: (the state it ends in, the state it shows while it commits).
ENDS = {"finished": ("completed", "building_analysis"), "cancelled": ("cancelled", "stopping")}


def measure(hands: int, ends: str) -> dict:
    ended, committing = ENDS[ends]
    with tempfile.TemporaryDirectory() as tmp:
        path = archive(Path(tmp) / "export.zip", hands)
        worker = WorkerProcess(Path(tmp) / "data", ENV)
        try:
            wait_until_read(worker)
            entry = ok(worker, "zip.inspect", {"paths": [path]})[0]
            if (entry["status"], entry["hands"]) != ("ready", hands):
                raise SystemExit(f"the archive reads {entry}")
            began = time.monotonic()
            job_id = ok(worker, "zip.import", {"paths": [path]})["job_id"]
            worst = worst_commit = 0.0
            asked = 0
            commit_began = commit_ended = None
            cancelled = False
            while True:
                asked_at = time.monotonic()
                job = ok(worker, "app.snapshot")["job"]
                took = (time.monotonic() - asked_at) * 1000
                asked += 1
                worst = max(worst, took)
                if job["job_id"] != job_id:
                    raise SystemExit(f"another job: {job}")
                if job["state"] == committing:
                    commit_began = commit_began or asked_at
                    worst_commit = max(worst_commit, took)
                elif commit_began is not None and commit_ended is None:
                    commit_ended = time.monotonic()
                    worst_commit = max(worst_commit, took)
                if job["state"] == ended:
                    break
                if job["state"] in ("completed", "completed_with_issues", "failed", "cancelled"):
                    raise SystemExit(f"the job ended {job['state']}")
                imported = job["counters"].get("hands_imported", 0)
                if ends == "cancelled" and not cancelled and imported == hands:
                    ok(worker, "collect.cancel", {"job_id": job_id})
                    cancelled = True
            imported = job["result"]["hands_imported"]
            if imported != hands:
                raise SystemExit(f"{imported} hands imported of {hands}")
            return {
                "job_s": time.monotonic() - began,
                "commit_s": (commit_ended or time.monotonic()) - (commit_began or began),
                "worst_ms": worst,
                "worst_commit_ms": worst_commit,
                "asked": asked,
            }
        finally:
            worker.kill()


def main() -> None:
    sizes = [int(arg) for arg in sys.argv[1:]] or list(SIZES)
    print(
        f"{'hands':>7} {'ends':>10} {'job':>8} {'commit':>8} {'worst snapshot':>15}"
        f" {'in the commit':>14} {'snapshots':>10}"
    )
    for hands in sizes:
        for ends in ENDS:
            row = measure(hands, ends)
            mark = "" if row["worst_ms"] <= GOAL_MS else f"  over {GOAL_MS:.0f} ms"
            print(
                f"{hands:>7} {ends:>10} {row['job_s']:>7.1f}s {row['commit_s']:>7.1f}s"
                f" {row['worst_ms']:>12.0f} ms {row['worst_commit_ms']:>11.0f} ms"
                f" {row['asked']:>10}{mark}",
                flush=True,
            )


if __name__ == "__main__":
    main()
