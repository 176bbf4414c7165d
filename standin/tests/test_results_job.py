"""collect.results: the results job fetches the missing payouts of the last 90 days, and
the money and ICM answers count them afterwards."""

import dataclasses
import json
import tempfile
import threading
import unittest
from datetime import date, datetime, timedelta, timezone
from pathlib import Path
from types import SimpleNamespace

from typing import Any

from tfworker import routes
from tfworker.collect_state import CollectState
from tfworker.demo import scenarios
from tfworker.demo.results_job import RESULTS_DAYS, results_job, results_script
from tfworker.events import EventSink, SeqStore
from tfworker.live import LiveState

from .demo_db import fresh_database
from .support import WorkerTestCase

READY = 60.0


class ResultsJobTest(WorkerTestCase, unittest.TestCase):
    def get(self, worker, route, params=None):
        answer = worker.call("analysis.get", {"route": route, "params": params or {}})
        self.assertTrue(answer["ok"], answer)
        self.assertEqual(answer["result"]["status"], 200, answer)
        return answer["result"]["data"]

    def test_the_job_fills_in_recent_payouts(self):
        # Held: the job takes no step of its own; released up to its end, it runs through.
        self.write_control({"hold": True})
        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        heroes = self.get(worker, "meta")["hero_accounts"]
        account = worker.call("app.snapshot")["result"]["account"]
        hero = next(
            h["id"]
            for h in heroes
            if (h["nickname"], h["brand"]) == (account["nickname"], account["brand"])
        )
        recent = {"hero": hero, "date_from": worker_day(self.get(worker, "meta")["last_hand"], -89)}
        before_icm = self.get(worker, "icm", {"hero": hero})["coverage"]
        before = self.get(worker, "summary", recent)["money"]

        answer = worker.call("collect.results", {})
        self.assertTrue(answer["ok"], answer)
        job_id = answer["result"]["job_id"]
        started = next(m for m in worker.seen if m.get("event_code") == "job_progress")
        self.assertEqual((started["job"]["job_id"], started["job"]["mode"]), (job_id, "results"))
        # A second one is refused while the first runs.
        again = worker.call("collect.results", {})
        self.assertEqual(again["error"]["error_code"], "JOB_RUNNING")

        self.write_control({"hold": True, "until": "end"})
        finished = worker.next_message(lambda m: m.get("event_code") == "job_finished", READY)
        job = finished["job"]
        counters = job["counters"]
        self.assertEqual(job["state"], "completed")
        self.assertEqual(counters["results_days_done"], counters["results_days_total"])
        self.assertEqual(counters["results_payouts"], before["tournaments"] - before["entries"])
        self.assertEqual(job["result"]["entries"], counters["results_sessions"])
        saved_days = [m for m in worker.seen if m.get("event_code") == "results_day"]
        self.assertEqual(
            sum(m["message_args"]["payouts"] for m in saved_days), counters["results_payouts"]
        )
        self.assertTrue(any(m.get("event_code") == "analysis_verified" for m in worker.seen))

        after = self.get(worker, "summary", recent)["money"]
        self.assertEqual(after["entries"], after["tournaments"])
        entries = self.get(worker, "tournaments", recent)
        self.assertTrue(all("profit" in e for e in entries))
        after_icm = self.get(worker, "icm", {"hero": hero})["coverage"]
        self.assertEqual(
            after_icm["tournaments_with_payouts"],
            before_icm["tournaments_with_payouts"] + counters["results_payouts"],
        )
        # Finished: a new one may start.
        self.write_control({"hold": True})
        self.assertTrue(worker.call("collect.results", {})["ok"])
        self.assertEqual(worker.close(), 0)

    def test_paused_resumed_and_stopped(self):
        self.write_control({"hold": True})
        worker = self.start_worker({"TFW_SCENARIO": "connected"})

        looked = 0

        def taken(accept):
            """The next message `accept` takes after the last one taken, also one read already."""
            nonlocal looked
            for index in range(looked, len(worker.seen)):
                if accept(worker.seen[index]):
                    looked = index + 1
                    return worker.seen[index]
            found = worker.next_message(accept, READY)
            looked = len(worker.seen)
            return found

        def state_event(state):
            return taken(lambda m: (m.get("job") or {}).get("state") == state)

        job_id = worker.call("collect.results", {})["result"]["job_id"]
        # Asked to pause, it finishes the step at hand and then pauses with the days done kept.
        self.assertTrue(worker.call("collect.pause", {})["ok"])
        self.assertEqual(state_event("pausing")["job"]["job_id"], job_id)
        self.write_control({"hold": True, "until": "paused"})
        paused = state_event("paused")["job"]["counters"]
        self.assertLess(paused["results_days_done"], paused["results_days_total"])
        again = worker.call("collect.pause", {})
        self.assertEqual(again["error"]["error_code"], "NO_RUNNING_JOB")

        # Resumed, it goes on with the days not done yet: none is fetched twice.
        self.write_control({"hold": True})
        self.assertTrue(worker.call("collect.resume", {"job_id": job_id})["ok"])
        self.assertEqual(
            state_event("downloading")["job"]["counters"]["results_days_done"],
            paused["results_days_done"],
        )
        self.write_control({"hold": True, "until": "end"})
        counters = taken(lambda m: m.get("event_code") == "job_finished")["job"]["counters"]
        self.assertEqual(counters["results_days_done"], counters["results_days_total"])
        days = [
            m["message_args"]["date"] for m in worker.seen if m.get("event_code") == "results_day"
        ]
        self.assertEqual(len(days), len(set(days)))

        # Stopped for good, at work (after its step) or paused; a new one may start then.
        for paused_first in (False, True):
            with self.subTest(paused_first=paused_first):
                self.write_control({"hold": True})
                job_id = worker.call("collect.results", {})["result"]["job_id"]
                if paused_first:
                    worker.call("collect.pause", {})
                    self.write_control({"hold": True, "until": "paused"})
                    state_event("paused")
                self.assertTrue(worker.call("collect.cancel", {"job_id": job_id})["ok"])
                if not paused_first:
                    self.assertEqual(state_event("stopping")["job"]["job_id"], job_id)
                    self.write_control({"hold": True, "until": "end"})
                cancelled = taken(lambda m: m.get("event_code") == "job_cancelled")
                self.assertEqual(
                    (cancelled["job"]["job_id"], cancelled["job"]["state"]), (job_id, "cancelled")
                )
                resumed = worker.call("collect.resume", {"job_id": job_id})
                self.assertEqual(resumed["error"]["error_code"], "NOT_RESUMABLE")
        self.assertEqual(worker.close(), 0)

    def test_a_job_outlives_the_worker_and_goes_on_with_the_days_not_done(self):
        # Ended while paused part way through the days, and while the analysis took them in.
        for stop_at in ("paused", "analysis"):
            with self.subTest(stop_at=stop_at):
                self.data_root = Path(self._tmp.name) / stop_at
                self.write_control({"hold": True})
                worker = self.start_worker({"TFW_SCENARIO": "connected"})
                account = worker.call("app.snapshot")["result"]["account"]
                heroes = self.get(worker, "meta")["hero_accounts"]
                hero = next(
                    h["id"]
                    for h in heroes
                    if (h["nickname"], h["brand"]) == (account["nickname"], account["brand"])
                )
                recent = {
                    "hero": hero,
                    "date_from": worker_day(self.get(worker, "meta")["last_hand"], -89),
                }
                before = self.get(worker, "summary", recent)["money"]
                job_id = worker.call("collect.results", {})["result"]["job_id"]
                if stop_at == "paused":
                    self.assertTrue(worker.call("collect.pause", {})["ok"])
                self.write_control({"hold": True, "until": stop_at})
                if stop_at == "paused":
                    reached = lambda m: (m.get("job") or {}).get("state") == "paused"  # noqa: E731
                else:
                    reached = (
                        lambda m: (m.get("job") or {}).get("stage") == "analysis"
                    )  # noqa: E731
                left = worker.next_message(reached, READY)["job"]
                # Answered once the step at hand (which kept the job) is over.
                self.assertEqual(worker.call("app.snapshot")["result"]["job"]["job_id"], job_id)
                self.assertEqual(worker.close(), 0)
                fetched = [
                    m["message_args"]["date"]
                    for m in worker.seen
                    if m.get("event_code") == "results_day"
                ]
                # Paused at once, no day is done yet; the analysis comes after them all.
                self.assertEqual(bool(fetched), stop_at == "analysis")

                self.write_control({"hold": True})
                again = self.start_worker({"TFW_SCENARIO": "connected"})
                snap = again.call("app.snapshot")["result"]
                job = snap["job"]
                self.assertEqual(
                    (job["job_id"], job["mode"], job["state"]), (job_id, "results", "interrupted")
                )
                self.assertEqual(
                    job["counters"]["results_days_done"], left["counters"]["results_days_done"]
                )
                self.assertEqual([r["job_id"] for r in snap["resumable"]], [job_id])
                # The payouts fetched before the end are still there.
                kept = self.get(again, "summary", recent)["money"]
                self.assertEqual(
                    kept["entries"] - before["entries"], left["counters"]["results_payouts"]
                )

                self.write_control({"hold": True, "until": "end"})
                self.assertTrue(again.call("collect.resume", {"job_id": job_id})["ok"])
                finished = again.next_message(
                    lambda m: m.get("event_code") == "job_finished", READY
                )["job"]
                counters = finished["counters"]
                self.assertEqual((finished["job_id"], finished["state"]), (job_id, "completed"))
                self.assertEqual(counters["results_days_done"], counters["results_days_total"])
                # No day was fetched twice.
                later = [
                    m["message_args"]["date"]
                    for m in again.seen
                    if m.get("event_code") == "results_day"
                ]
                self.assertFalse(set(fetched) & set(later))
                after = self.get(again, "summary", recent)["money"]
                self.assertEqual(after["entries"], after["tournaments"])
                self.assertEqual(again.close(), 0)

                # Finished: not brought back.
                third = self.start_worker({"TFW_SCENARIO": "connected"})
                snap = third.call("app.snapshot")["result"]
                self.assertEqual((snap["job"], snap["resumable"]), (None, []))
                self.assertEqual(third.close(), 0)

    def test_an_interrupted_job_can_be_stopped_for_good(self):
        self.write_control({"hold": True})
        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        job_id = worker.call("collect.results", {})["result"]["job_id"]
        self.assertEqual(worker.close(), 0)
        again = self.start_worker({"TFW_SCENARIO": "connected"})
        self.assertEqual(again.call("app.snapshot")["result"]["job"]["state"], "interrupted")
        self.assertTrue(again.call("collect.cancel", {"job_id": job_id})["ok"])
        # Announced before the answer.
        cancelled = next(m for m in again.seen if m.get("event_code") == "job_cancelled")["job"]
        self.assertEqual((cancelled["job_id"], cancelled["state"]), (job_id, "cancelled"))
        self.assertEqual(again.call("app.snapshot")["result"]["resumable"], [])
        self.assertEqual(
            again.call("collect.resume", {"job_id": job_id})["error"]["error_code"], "NOT_RESUMABLE"
        )
        self.assertEqual(again.close(), 0)
        third = self.start_worker({"TFW_SCENARIO": "connected"})
        self.assertIsNone(third.call("app.snapshot")["result"]["job"])
        self.assertEqual(third.close(), 0)

    def test_refused_without_a_logged_in_account(self):
        worker = self.start_worker({"TFW_SCENARIO": "first_run"})
        answer = worker.call("collect.results", {})
        self.assertFalse(answer["ok"])
        self.assertEqual(answer["error"]["error_code"], "NOT_SIGNED_IN")
        self.assertEqual(answer["error"]["message_key"], "error.login_first")
        self.assertIn(answer["error"]["message_args"]["browser"], ("Safari", "Chrome"))
        self.assertEqual(worker.close(), 0)


class LineRecorder:
    """Takes the event lines a worker would print."""

    def __init__(self):
        self.lock = threading.Lock()
        self.events = []

    def write_line(self, line: bytes) -> bool:
        self.events.append(json.loads(line))
        return True


class ResultsScriptTest(unittest.TestCase):
    """The script itself, step by step, over a set with results missing in the last days."""

    def test_missing_payouts_of_the_window_are_saved(self):
        now = datetime(2026, 3, 11, 9, 0, tzinfo=timezone.utc)
        db = fresh_database(now.date())
        world = scenarios.build("connected", now)
        account = world.active_account
        assert account is not None
        hero = next(int(h["id"]) for h in db.hero_accounts() if h["nickname"] == account.nickname)
        first = (now.date() - timedelta(days=RESULTS_DAYS)).isoformat()
        own = sorted(e.index for e in db.view.entries.values() if e.account == hero)
        inside = [i for i in own if db.view.entries[i].day >= first]
        outside = [i for i in own if db.view.entries[i].day < first]
        # Results missing for three entries of the window and one before it.
        missing = set(inside[:3] + outside[:1])
        db.view = dataclasses.replace(
            db.view,
            entries={
                i: dataclasses.replace(e, has_money=e.has_money and i not in missing)
                for i, e in db.view.entries.items()
            },
        )
        expected = sum(1 for i in inside if not db.view.entries[i].has_money)
        self.assertGreaterEqual(expected, 3)
        with tempfile.TemporaryDirectory() as tmp:
            writer: Any = LineRecorder()
            ctx: Any = SimpleNamespace(
                analysis=SimpleNamespace(database=lambda: db),
                live=LiveState.from_world(world),
                events=EventSink(writer, SeqStore(Path(tmp) / "state.json")),
            )
            ctx.collection = CollectState(Path(tmp), "connected", 1.0).bind(ctx)
            job = results_job(
                "job-test", {"nickname": account.nickname, "brand": account.brand}, now
            )
            ctx.collection.adopt_results(job, account.account_id)
            steps = results_script(ctx)
            next(steps)
            # Kept at every step, like a collection; removed once it has ended.
            self.assertEqual(
                [s.job["job_id"] for s in ctx.collection.files.load_all()], ["job-test"]
            )
            for _ in steps:
                pass
            self.assertEqual(ctx.collection.files.load_all(), [])
        job = ctx.live.job
        counters = job["counters"]
        self.assertEqual((job["state"], job["mode"]), ("completed", "results"))
        self.assertEqual(
            (counters["results_days_done"], counters["results_days_total"]),
            (RESULTS_DAYS, RESULTS_DAYS),
        )
        self.assertEqual(counters["results_sessions"], len(inside))
        self.assertEqual(counters["results_payouts"], expected)
        has_money = {i: db.view.entries[i].has_money for i in own}
        self.assertTrue(all(has_money[i] for i in inside))
        self.assertFalse(has_money[outside[0]])  # outside the window: still missing
        days = [e for e in writer.events if e["event_code"] == "results_day"]
        self.assertEqual(sum(e["message_args"]["payouts"] for e in days), expected)
        self.assertEqual([e["event_code"] for e in writer.events][-1], "job_finished")
        self.assertIn("analysis_verified", [e["event_code"] for e in writer.events])
        # The money of the window now counts every entry.
        money = routes.get(db, "summary", {"hero": str(hero), "date_from": first})["data"]["money"]
        self.assertEqual(money["entries"], money["tournaments"])

    def test_restored_after_an_end_part_way_it_fetches_only_the_days_not_done(self):
        now = datetime(2026, 3, 11, 9, 0, tzinfo=timezone.utc)
        world = scenarios.build("connected", now)
        account = world.active_account
        assert account is not None
        with tempfile.TemporaryDirectory() as tmp:

            def worker_context():
                db = fresh_database(now.date())
                writer: Any = LineRecorder()
                ctx: Any = SimpleNamespace(
                    analysis=SimpleNamespace(database=lambda: db),
                    live=LiveState.from_world(world),
                    events=EventSink(writer, SeqStore(Path(tmp) / "state.json")),
                )
                ctx.collection = CollectState(Path(tmp), "connected", 1.0).bind(ctx)
                return ctx, writer

            first, _ = worker_context()
            job = results_job(
                "job-first", {"nickname": account.nickname, "brand": account.brand}, now
            )
            first.collection.adopt_results(job, account.account_id)
            steps = results_script(first)
            for _ in range(3):  # its start, then two steps of days
                next(steps)
            done = job["counters"]["results_days_done"]
            self.assertTrue(0 < done < RESULTS_DAYS)

            # The worker ends here; the next one shows the job interrupted, with its days done.
            second, writer = worker_context()
            second.collection.restore()
            restored = second.live.job
            self.assertEqual((restored["job_id"], restored["state"]), ("job-first", "interrupted"))
            self.assertEqual(restored["counters"]["results_days_done"], done)
            self.assertEqual([r["job_id"] for r in second.live.resumable], ["job-first"])
            restored["state"] = "downloading"  # what collect.resume does before the script goes on
            for _ in results_script(second):
                pass
            self.assertEqual(restored["state"], "completed")
            self.assertEqual(restored["counters"]["results_days_done"], RESULTS_DAYS)
            days = [
                e["message_args"]["date"] for e in writer.events if e["event_code"] == "results_day"
            ]
            first_day = date.fromisoformat(restored["params"]["from"])
            self.assertTrue(days)
            self.assertTrue(
                all(day >= (first_day + timedelta(days=done)).isoformat() for day in days)
            )
            self.assertEqual(second.collection.files.load_all(), [])


def worker_day(time_text: str, days: int) -> str:
    return (date.fromisoformat(time_text[:10]) + timedelta(days=days)).isoformat()


if __name__ == "__main__":
    unittest.main()
