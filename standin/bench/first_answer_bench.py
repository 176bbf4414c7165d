"""The first answer of every analysis route from a fresh data root: starts the stand-in worker
on an empty data root, waits until it has read the demo set, then asks each route once, one
after the other, and prints how long the set took to read and each route's first answer (the
goal: every first answer within 200 ms once the set is read).

    python3 standin/bench/first_answer_bench.py
"""

from __future__ import annotations

import sys
import tempfile
import time
from pathlib import Path
from typing import Any

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from tests.support import WAIT, WorkerProcess  # noqa: E402

GOAL_MS = 200.0
READY_LINE = b"analysis ready:"
LANG = {"lang": "en"}
# (label, method, params) in the order the screens first ask them; "<hand>" and "<player>"
# stand for a hand and an opponent taken from the answers before them.
ROUTES: list[tuple[str, str, dict[str, Any]]] = [
    ("meta", "analysis.get", {"route": "meta", "params": LANG}),
    ("summary", "analysis.get", {"route": "summary", "params": LANG}),
    ("tournaments", "analysis.get", {"route": "tournaments", "params": LANG}),
    ("reports", "analysis.get", {"route": "reports", "params": LANG}),
    ("hands", "analysis.get", {"route": "hands", "params": {**LANG, "size": 50}}),
    ("hand_ids", "analysis.get", {"route": "hand_ids", "params": LANG}),
    ("hand/<id>", "analysis.get", {"route": "hand/<hand>", "params": LANG}),
    ("range", "analysis.get", {"route": "range", "params": LANG}),
    ("range_charts", "analysis.get", {"route": "range_charts", "params": LANG}),
    (
        "range_compare/<chart>",
        "analysis.get",
        {"route": "range_compare/open-UTG1-100", "params": LANG},
    ),
    ("icm", "analysis.get", {"route": "icm", "params": LANG}),
    ("players", "analysis.get", {"route": "players", "params": {**LANG, "size": 100}}),
    ("player/<id>", "analysis.get", {"route": "player/<player>", "params": LANG}),
    ("player/<id>/profile", "analysis.get", {"route": "player/<player>/profile", "params": LANG}),
    (
        "action_profit/matrix",
        "analysis.get",
        {"route": "action_profit/matrix", "params": {**LANG, "ap_street": "PREFLOP"}},
    ),
    (
        "action_profit/summary",
        "analysis.get",
        {"route": "action_profit/summary", "params": {**LANG, "ap_street": "FLOP"}},
    ),
    (
        "action_profit/occurrences",
        "analysis.get",
        {"route": "action_profit/occurrences", "params": {**LANG, "ap_street": "FLOP"}},
    ),
    ("action_profit/hand/<id>", "analysis.get", {"route": "action_profit/hand/<hand>"}),
    ("aof.summary", "aof.summary", {}),
    ("aof.players", "aof.players", {}),
]


def wait_until_read(worker: WorkerProcess) -> float:
    """Seconds from the worker's start until it logs that the set is read."""
    started = time.monotonic()
    while READY_LINE not in b"".join(worker.stderr):
        if worker.proc.poll() is not None or time.monotonic() - started > WAIT:
            raise SystemExit(
                "the worker did not read its set:\n" + b"".join(worker.stderr).decode()
            )
        time.sleep(0.005)
    return time.monotonic() - started


def main() -> None:
    with tempfile.TemporaryDirectory() as tmp:
        worker = WorkerProcess(Path(tmp) / "data")
        try:
            read_s = wait_until_read(worker)
            picked: dict[str, str] = {}
            rows = []
            for label, method, params in ROUTES:
                if "route" in params:
                    route = params["route"]
                    for name, value in picked.items():
                        route = route.replace(f"<{name}>", value)
                    params = {**params, "route": route}
                started = time.monotonic()
                answer = worker.call(method, params)
                took_ms = (time.monotonic() - started) * 1000
                result = answer.get("result")
                if not isinstance(result, dict) or result.get("status", 200) != 200:
                    raise SystemExit(f"{label}: unexpected answer {answer}")
                if label == "hand_ids":
                    picked["hand"] = result["data"][0]
                elif label == "players":
                    picked["player"] = result["data"]["items"][0]["id"]
                rows.append((label, took_ms))
        finally:
            worker.kill()
    print(f"{'set read (worker start to ready)':<34} {read_s * 1000:>9.0f} ms")
    print(f"{'route':<34} {'first answer':>12}")
    for label, took_ms in rows:
        mark = "" if took_ms <= GOAL_MS else f"  over {GOAL_MS:.0f} ms"
        print(f"{label:<34} {took_ms:>9.1f} ms{mark}")
    slowest = max(rows, key=lambda row: row[1])
    print(f"{'slowest: ' + slowest[0]:<34} {slowest[1]:>9.1f} ms (goal {GOAL_MS:.0f} ms)")


if __name__ == "__main__":
    main()
