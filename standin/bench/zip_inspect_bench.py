"""Timings of the stand-in worker while it reads heavy ZIP archives: three archives of about
1 MB that each inflate to 248 MiB of hand-history text (inside every limit of zip.inspect).
While one zip.inspect reads them, app.snapshot is asked again and again; the figures are how
long the inspection took, the slowest snapshot answer, the longest gap between heartbeats,
and how long the worker takes to end once its input is closed during a second inspection
(the goals: a snapshot within 1 s, a heartbeat at least every 10 s, the end within 10 s).

    python3 standin/bench/zip_inspect_bench.py
"""

from __future__ import annotations

import json
import sys
import tempfile
import threading
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from tests.support import WorkerProcess  # noqa: E402

HAND = (
    "Poker Hand #A1: Tournament #77, Daily Hyper $10 Hold'em No Limit"
    " - Level1(10/20) - 2026/03/14 18:02:11\n"
    "Seat 1: LotusPond (1,500 in chips)\nSeat 2: 5f3a2c (1,500 in chips)\n"
    "*** HOLE CARDS ***\nDealt to LotusPond [Ah Kd]\nDealt to 5f3a2c \n\n"
)
MEMBERS = 8
MEMBER_BYTES = 31 * 1024 * 1024


def heavy_archive(path: Path) -> str:
    text = (HAND * (MEMBER_BYTES // len(HAND))).encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for k in range(MEMBERS):
            archive.writestr(f"hands-{k}.txt", text)
    return str(path)


class Watch:
    """Reads the worker's output: answers by id, with when they came, and heartbeat gaps."""

    def __init__(self, worker: WorkerProcess):
        self.worker = worker
        self.answered: dict[str, float] = {}
        self.beats: list[float] = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self) -> None:
        while True:
            line = self.worker.lines.get()
            if line is None:
                return
            message = json.loads(line)
            with self.changed:
                if message["type"] == "heartbeat":
                    self.beats.append(time.monotonic())
                elif message["type"] == "response":
                    self.answered[message["id"]] = time.monotonic()
                self.changed.notify_all()

    def wait_for(self, request_id: str, timeout: float = 300) -> float:
        with self.changed:
            self.changed.wait_for(lambda: request_id in self.answered, timeout)
            return self.answered[request_id]


def main() -> int:
    with tempfile.TemporaryDirectory() as tmp:
        folder = Path(tmp)
        paths = [heavy_archive(folder / f"heavy-{k}.zip") for k in range(3)]
        size = Path(paths[0]).stat().st_size
        print(
            f"3 archives of {size / 1e6:.2f} MB,"
            f" each inflating to {MEMBERS * MEMBER_BYTES / 2**20:.0f} MiB"
        )
        worker = WorkerProcess(folder / "data", {"TFW_SCENARIO": "connected"})
        watch = Watch(worker)
        worker.send({"v": 1, "id": "ready", "method": "app.snapshot", "params": {}})
        watch.wait_for("ready")

        started = time.monotonic()
        worker.send({"v": 1, "id": "inspect", "method": "zip.inspect", "params": {"paths": paths}})
        slowest, asked = 0.0, 0
        while "inspect" not in watch.answered:
            asked += 1
            sent = time.monotonic()
            worker.send({"v": 1, "id": f"s{asked}", "method": "app.snapshot", "params": {}})
            slowest = max(slowest, watch.wait_for(f"s{asked}") - sent)
            time.sleep(0.2)
        inspected = watch.answered["inspect"] - started
        beats = [b for b in watch.beats if b >= started]
        gaps = [later - earlier for earlier, later in zip(beats, beats[1:])]
        print(f"zip.inspect of the three: {inspected:.2f} s")
        print(f"app.snapshot during it: {asked} asked, slowest answer {slowest * 1000:.0f} ms")
        print(f"longest gap between heartbeats: {max(gaps, default=0):.2f} s")

        worker.send({"v": 1, "id": "again", "method": "zip.inspect", "params": {"paths": paths}})
        worker.send({"v": 1, "id": "mark", "method": "app.snapshot", "params": {}})
        watch.wait_for("mark")
        closed = time.monotonic()
        worker.close()
        print(
            "input closed during an inspection:"
            f" the worker ended after {time.monotonic() - closed:.2f} s"
        )
        worker.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
