"""Cost of the stand-in's import of a downloaded backup (backup.restore), per page: restores of
one-hand pages into one account, at several sizes, each on a fresh data root. The figures are
the processor time and wall time per page; a restore whose cost per page grows with the number
of pages shows it here (the goal: the same per page at every size; the wall time includes the
disk syncs that keep each page's hands across a crash).

    python3 standin/bench/restore_bench.py [pages ...]    (default: 250 1000 2000)
"""

from __future__ import annotations

import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "worker"))

from tests.test_cloud_methods import context, write_page  # noqa: E402
from tfworker.methods.cloud import backup  # noqa: E402
from tfworker.methods.cloud.records import FILES_MAX  # noqa: E402


def restore_pages(pages: int) -> tuple[float, float]:
    """Processor and wall seconds of one restore of `pages` one-hand pages."""
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp) / "data"
        ctx, writer = context(root)
        inbox = root / "cloud" / "restore-in"
        files = []
        for p in range(pages):
            path = inbox / f"a0-p{p}.json.gz"
            write_page(path, {"data": {"hands": [{"hand_id": f"hand-{p}"}]}})
            files.append({"path": str(path), "account_key": "big-account"})
        cpu, wall = time.process_time(), time.perf_counter()
        # Handed over in requests of bounded size, as the page does.
        for start in range(0, pages, FILES_MAX):
            chunk = files[start : start + FILES_MAX]
            backup.restore(ctx, {"files": chunk, "more": start + FILES_MAX < pages}, False)
        cpu, wall = time.process_time() - cpu, time.perf_counter() - wall
        if writer.events[-1]["event_code"] != "backup_restore_finished":
            raise SystemExit(f"the restore of {pages} pages failed: {writer.events[-1]}")
        return cpu, wall


def main() -> None:
    sizes = [int(arg) for arg in sys.argv[1:]] or [250, 1000, 2000]
    print(f"{'pages':>6} {'cpu s':>8} {'wall s':>8} {'cpu ms/page':>12} {'wall ms/page':>13}")
    for pages in sizes:
        cpu, wall = restore_pages(pages)
        print(
            f"{pages:>6} {cpu:>8.2f} {wall:>8.2f} {1000 * cpu / pages:>12.2f}"
            f" {1000 * wall / pages:>13.2f}"
        )


if __name__ == "__main__":
    main()
