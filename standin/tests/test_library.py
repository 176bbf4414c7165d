"""analysis.rebuild and storage.usage: the rebuild's building → verified course stepped
from the test, a refused rebuild, and the disk usage of a data root's folders."""

import json
import tempfile
import threading
import unittest
from datetime import datetime, timezone
from pathlib import Path
from types import SimpleNamespace

from typing import Any

from tfworker.data.database import Database
from tfworker.data.service import AnalysisUnavailable
from tfworker.demo import scenarios
from tfworker.events import EventSink, SeqStore
from tfworker.live import LiveState
from tfworker.methods.library import rebuild_script, start_rebuild, storage_usage

from .demo_db import demo_set
from .support import WorkerTestCase

READY = 60.0


class LineRecorder:
    def __init__(self):
        self.lock = threading.Lock()
        self.events = []

    def write_line(self, line: bytes) -> bool:
        self.events.append(json.loads(line))
        return True


def context(tmp: str, scenario: str = "connected", analysis=None):
    world = scenarios.SCENARIOS[scenario](datetime.now(timezone.utc))
    writer: Any = LineRecorder()
    ctx: Any = SimpleNamespace(
        live=LiveState.from_world(world),
        events=EventSink(writer, SeqStore(Path(tmp) / "state.json")),
        analysis=analysis,
    )
    return ctx, writer


def analysis_set():
    """The demo analysis set, as the worker's analysis service hands it out."""
    db = Database(demo_set(), datetime.now(timezone.utc).date())
    return db, SimpleNamespace(database=lambda: db)


def unreadable_set():
    def database():
        raise AnalysisUnavailable()

    return SimpleNamespace(database=database)


class RebuildScriptTest(unittest.TestCase):
    def test_building_then_verified_with_a_new_build_time(self):
        with tempfile.TemporaryDirectory() as tmp:
            db, service = analysis_set()
            ctx, writer = context(tmp, "library_health", service)
            built_before = ctx.live.analysis["built_at"]
            self.assertTrue(start_rebuild(ctx))
            steps = rebuild_script(ctx)

            next(steps)
            self.assertEqual(ctx.live.analysis["status"], "building")
            self.assertIsNotNone(ctx.live.analysis_building)
            self.assertEqual(
                [e["event_code"] for e in writer.events], ["analysis_rebuild", "analysis_building"]
            )
            self.assertEqual(writer.events[0]["message_key"], "activity.analysis_rebuild")
            # While it builds, a second rebuild is refused.
            self.assertFalse(start_rebuild(ctx))

            with self.assertRaises(StopIteration):
                next(steps)
            analysis = ctx.live.analysis
            self.assertEqual(analysis["status"], "verified")
            self.assertNotEqual(analysis["built_at"], built_before)
            self.assertIsNone(ctx.live.analysis_building)
            codes = [e["event_code"] for e in writer.events]
            self.assertEqual(
                codes,
                ["analysis_rebuild", "analysis_building", "analysis_building", "analysis_verified"],
            )
            self.assertIsNone(writer.events[2]["analysis_building"])
            # The counts are those of the set it rebuilt: the two accounts whose hands it holds,
            # not the two others the library lists.
            self.assertEqual(len(ctx.live.accounts), 4)
            hands = len(db.view.hands)
            named = sum(1 for h in db.view.hands if h.named)
            self.assertEqual(writer.events[3]["message_args"], {"hands": hands})
            self.assertEqual(
                (analysis["hands_hero"], analysis["hands_opponents"], analysis["hands_unknown"]),
                (hands, named, hands - named),
            )
            heroes = {(h["nickname"], h["brand"]) for h in db.hero_accounts()}
            self.assertEqual(
                analysis["stores"],
                [
                    a["account_id"]
                    for a in ctx.live.accounts
                    if (a["nickname"], a["brand"]) in heroes
                ],
            )
            self.assertEqual(len(analysis["stores"]), 2)
            # The same as the scenario's analysis showed before the rebuild.
            initial = scenarios.SCENARIOS["library_health"](datetime.now(timezone.utc)).analysis
            assert initial is not None
            self.assertEqual(
                (initial.hands_hero, initial.hands_opponents, list(initial.stores)),
                (hands, named, analysis["stores"]),
            )
            # Built again: a new rebuild may start.
            self.assertTrue(start_rebuild(ctx))

    def test_a_set_that_cannot_be_read_leaves_the_analysis_needing_a_check(self):
        with tempfile.TemporaryDirectory() as tmp:
            ctx, writer = context(tmp, "connected", unreadable_set())
            before = dict(ctx.live.analysis)
            self.assertTrue(start_rebuild(ctx))
            for _ in rebuild_script(ctx):
                pass
            analysis = ctx.live.analysis
            self.assertEqual(analysis["status"], "needs_attention")
            # The previous build's counts and time are kept.

            def without_status(record):
                return {k: v for k, v in record.items() if k != "status"}

            self.assertEqual(without_status(analysis), without_status(before))
            self.assertIsNone(ctx.live.analysis_building)
            last = writer.events[-1]
            self.assertEqual(
                (last["event_code"], last["message_key"]),
                ("analysis_unverified", "activity.analysis_failed"),
            )
            # Not building any more: it may be tried again.
            self.assertTrue(start_rebuild(ctx))

    def test_refused_while_a_collection_runs_allowed_when_it_is_paused(self):
        with tempfile.TemporaryDirectory() as tmp:
            ctx, writer = context(tmp)
            ctx.live.job = {"job_id": "job-1", "state": "downloading"}
            self.assertFalse(start_rebuild(ctx))
            ctx.live.job["state"] = "paused"
            self.assertTrue(start_rebuild(ctx))
            self.assertEqual(writer.events, [])

    def test_a_rebuild_without_a_set_to_read_verifies_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            ctx, writer = context(tmp, "first_run")
            self.assertIsNone(ctx.live.analysis)
            self.assertTrue(start_rebuild(ctx))
            for _ in rebuild_script(ctx):
                pass
            self.assertEqual(ctx.live.analysis["status"], "needs_attention")
            codes = [e["event_code"] for e in writer.events]
            self.assertIn("analysis_unverified", codes)
            self.assertNotIn("analysis_verified", codes)


class StorageUsageTest(unittest.TestCase):
    def test_bytes_per_part_from_the_folders(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)

            def put(rel: str, size: int) -> None:
                path = root / rel
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(b"x" * size)

            put("accounts/a1/hands.db", 1000)
            put("accounts/a2/deep/more/hands.db", 24)
            put("originals/2026-01.zip", 300)
            put("analysis/analysis.db", 77)
            put("user/tags.json", 5)
            put("standin/analysis/reviews.json", 6)
            put("cloud/backup-out/b1.json.gz", 40)
            put("logs/worker.log", 999)  # counted nowhere
            (root / "accounts" / "loop").symlink_to(root / "originals")

            self.assertEqual(
                storage_usage(root),
                {"stores": 1024, "originals": 300, "analysis": 77, "user": 11, "backups": 40},
            )

    def test_a_missing_root_counts_zero(self):
        with tempfile.TemporaryDirectory() as tmp:
            usage = storage_usage(Path(tmp) / "nowhere")
            self.assertEqual(
                usage, {"stores": 0, "originals": 0, "analysis": 0, "user": 0, "backups": 0}
            )


class RebuildWorkerTest(WorkerTestCase, unittest.TestCase):
    def test_rebuild_through_the_worker_held_then_released(self):
        self.write_control({"hold": True})
        worker = self.start_worker({"TFW_SCENARIO": "library_health"})
        answer = worker.call("analysis.rebuild", {})
        self.assertEqual(answer["result"], {"started": True}, answer)
        self.assertEqual(worker.call("app.snapshot")["result"]["analysis"]["status"], "building")
        self.assertEqual(worker.call("analysis.rebuild", {})["result"], {"started": False})

        self.write_control({"hold": True, "until": "end"})
        worker.next_message(lambda m: m.get("event_code") == "analysis_verified", READY)
        snap = worker.call("app.snapshot")["result"]
        self.assertEqual(snap["analysis"]["status"], "verified")
        # It counts what the analysis routes hold.
        hands = worker.call("analysis.get", {"route": "hands", "params": {"size": 1}})["result"][
            "data"
        ]["total"]
        self.assertEqual(snap["analysis"]["hands_hero"], hands)
        self.assertEqual(len(snap["analysis"]["stores"]), 2)
        self.assertIsNone(snap.get("analysis_building"))
        usage = worker.call("storage.usage", {})["result"]
        self.assertEqual(sorted(usage), ["analysis", "backups", "originals", "stores", "user"])
        self.assertEqual(worker.close(), 0)


if __name__ == "__main__":
    unittest.main()
