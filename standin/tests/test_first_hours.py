"""A new user's first hours with the worker: the first collection of a fresh installation
builds the analysis from exactly its hands and outlives the worker; a job committed before
the worker ended is not committed again (resumed, it goes straight to its end, with no login),
and one the user stopped stays stopped; the page hears of every change of the browser;
downloaded archives are kept; the browser record follows the browser setting. Every step of
a job is let go through the control file, and the login is taken by the worker's own steps
at a short tick."""

import json
import shutil
import tempfile
import threading
import unittest
import zipfile
from datetime import datetime, timezone
from functools import cache
from pathlib import Path
from types import SimpleNamespace

from typing import Any

from unittest import mock

from tfworker import zip_imports
from tfworker.data.service import AnalysisService
from tfworker.demo import scenarios
from tfworker.live import LiveState

from .demo_db import fresh_database
from .support import WorkerProcess
from .test_collect import CollectWorkerTest
from .test_zip import history, write_zip

HELD = {"hold": True}


def world_day():
    return datetime.now(timezone.utc).date()


@cache
def base_hands() -> int:
    """The hands of the demo analysis set as it is packaged."""
    return len(fresh_database(world_day()).view.hands)


# The login of the simulated browser takes one step per tick; a short one keeps the test quick.
FAST = {"TFW_TICK_SECONDS": "0.05"}


class WorkerSteps(CollectWorkerTest):
    scenario = "first_run"

    def start_scenario(self) -> WorkerProcess:
        """A worker of the scenario, as the control file leaves it."""
        return self.start_worker({"TFW_SCENARIO": self.scenario, **FAST})

    def log_in(self, worker, event_code: str) -> dict:
        """Opens PokerCraft and lets the user log in; answers the account that connected."""
        self.write_control({})
        self.ok(worker, "browser.open_login")
        connected = self.event(worker, event_code)
        self.write_control(HELD)
        return connected["account"]

    def collect_to_the_end(self, worker) -> dict:
        self.write_control({"hold": True, "until": "end"})
        self.ok(worker, "collect.start", {"mode": "new"})
        return self.event(worker, "job_finished")["job"]

    def counted(self, worker) -> dict:
        """The collected hands as each part of the page reads them: the hands list, the
        overview, the account (sidebar and library) and the analysis record."""
        snap = self.ok(worker, "app.snapshot")
        hands = self.ok(worker, "analysis.get", {"route": "hands", "params": {"size": 1}})
        summary = self.ok(worker, "analysis.get", {"route": "summary", "params": {"hero": "1"}})
        return {
            "hands": hands["data"]["total"] if hands["status"] == 200 else hands["data"],
            "summary": summary,
            "accounts": {a["account_id"]: a["coverage"] for a in snap["accounts"]},
            "analysis": {k: v for k, v in (snap["analysis"] or {}).items() if k != "built_at"},
        }

    def fresh_root(self) -> None:
        """The next case starts from a data root of its own."""
        shutil.rmtree(self.data_root, ignore_errors=True)


class FirstCollectionTest(WorkerSteps, unittest.TestCase):
    def test_the_first_collection_is_the_analysis_and_outlives_the_worker(self):
        worker = self.start_scenario()
        self.write_control(HELD)
        self.assertEqual(
            self.ok(worker, "analysis.get", {"route": "hands", "params": {}})["status"], 409
        )
        account = self.log_in(worker, "account_registered")
        self.assertEqual((account["nickname"], account["coverage"]["hands"]), ("LotusPond", 0))

        job = self.collect_to_the_end(worker)
        result = job["result"]
        imported = result["hands_imported"]
        self.assertGreater(imported, 1000)
        self.assertEqual(
            result["analysis"], {"verified": True, "pending": False, "added": imported}
        )
        self.assertEqual((result["account_total_before"], result["account_total"]), (0, imported))
        counted = self.counted(worker)
        # Hands list, account and analysis agree on exactly the collected hands.
        self.assertEqual(counted["hands"], imported)
        owner = counted["accounts"][account["account_id"]]
        self.assertEqual(owner["hands"], imported)
        self.assertEqual(owner["last_collected_at"][:10], job["params"]["started_at"][:10])
        analysis = counted["analysis"]
        self.assertEqual((analysis["status"], analysis["hands_hero"]), ("verified", imported))
        self.assertEqual(analysis["stores"], [account["account_id"]])
        self.assertEqual(counted["summary"]["status"], 200)
        self.assertEqual(worker.close(), 0)

        # Started again: the account is known (not logged in) with its hands, and the analysis too.
        again = self.start_scenario()
        before_login = self.counted(again)
        self.assertEqual(before_login, counted)
        snap = self.ok(again, "app.snapshot")
        self.assertEqual(
            (snap["account"], [a["active"] for a in snap["accounts"]]), (None, [False])
        )
        # Logging in finds the account's kept hands, coverage and last collection.
        found = self.log_in(again, "account_detected")
        self.assertEqual((found["account_id"], found["coverage"]), (account["account_id"], owner))
        self.assertEqual(self.counted(again)["accounts"], counted["accounts"])
        # The collected entries are saved ones now.
        totals = self.ok(again, "collect.preview", {"mode": "new"})["totals"]
        self.assertEqual(totals["existing_entries"], result["entries"])
        self.assertEqual(again.close(), 0)

    def test_the_downloaded_archives_are_kept_in_originals(self):
        self.scenario = "connected"
        worker = self.start_scenario()
        self.assertEqual(self.ok(worker, "storage.usage")["originals"], 0)
        job = self.collect_to_the_end(worker)
        kept = sorted(p.name for p in (self.data_root / "originals").iterdir())
        archives = job["counters"]["archives_done"]
        self.assertGreater(archives, 0)
        self.assertEqual(kept, [f"{job['job_id']}-{n:02d}.zip" for n in range(1, archives + 1)])
        with zipfile.ZipFile(self.data_root / "originals" / kept[0]) as first:
            self.assertIn("LotusPond", first.read(first.namelist()[0]).decode())
        # The storage figures count them.
        self.assertGreater(self.ok(worker, "storage.usage")["originals"], 0)
        self.assertEqual(worker.close(), 0)

    def test_a_rebuild_never_verifies_a_set_it_did_not_read(self):
        worker = self.start_scenario()
        self.write_control({})  # the rebuild takes its steps
        self.assertEqual(self.ok(worker, "analysis.rebuild"), {"started": True})
        self.first(
            worker,
            lambda m: m.get("event_code") == "analysis_building" and m["analysis_building"] is None,
        )
        analysis = self.ok(worker, "app.snapshot")["analysis"]
        self.assertEqual((analysis["status"], analysis["hands_hero"]), ("empty", 0))
        self.assertFalse(any(m.get("event_code") == "analysis_verified" for m in worker.seen))
        self.assertEqual(worker.close(), 0)


class CommittedOnceTest(WorkerSteps, unittest.TestCase):
    scenario = "connected"

    def job_file(self, job_id: str) -> Path:
        return self.data_root / "standin" / "scenarios" / self.scenario / "jobs" / f"{job_id}.json"

    def kept_records(self) -> list[dict]:
        path = self.data_root / "standin" / "scenarios" / self.scenario / "zip-imports.json"
        return json.loads(path.read_text())["imports"]

    def starts(self) -> dict:
        """How each kind of job starts (answering its id): a collection, and a ZIP import of
        three hands of the logged-in account."""
        paths = [
            write_zip(
                Path(self._tmp.name) / "lotus.zip",
                {"GG1.txt": history("LotusPond", ["A1", "A2", "A3"])},
            )
        ]
        return {
            "collection": lambda w: self.ok(w, "collect.start", {"mode": "new"})["job_id"],
            "zip import": lambda w: self.ok(w, "zip.import", {"paths": paths})["job_id"],
        }

    def finish_before_its_file_is_gone(self, start) -> tuple[str, dict, dict]:
        """Runs a job to its end, then puts its file back as it was before the end: as a worker
        that ended after keeping the job but before it removed that file leaves it. Answers the
        job's id, its end and what the worker counted after it."""
        worker = self.start_scenario()
        self.write_control({"hold": True, "until": "analysis"})
        job_id = start(worker)
        self.first(worker, lambda m: (m.get("job") or {}).get("stage") == "analysis")
        self.ok(worker, "app.snapshot")  # the step that announced the stage, and saved it, is over
        aside = Path(self._tmp.name) / "job.json"
        shutil.copy(self.job_file(job_id), aside)
        self.write_control({"hold": True, "until": "end"})
        first = self.event(worker, "job_finished")["job"]
        counted = self.counted(worker)
        self.assertEqual(worker.close(), 0)
        shutil.copy(aside, self.job_file(job_id))
        return job_id, first, counted

    def finish_twice(self, start) -> tuple[dict, dict, dict, dict]:
        """A job's end, and its end again by a worker started on the file it left before the
        end (`finish_before_its_file_is_gone`), which resumes it. Answers the two ends and what
        the worker counted after each."""
        job_id, first, counted = self.finish_before_its_file_is_gone(start)
        again = self.start_scenario()
        self.assertEqual(self.ok(again, "app.snapshot")["job"]["state"], "interrupted")
        self.ok(again, "collect.resume", {"job_id": job_id})
        second = self.event(again, "job_finished")["job"]
        recounted = self.counted(again)
        self.assertEqual(again.close(), 0)
        self.assertEqual([r["job_id"] for r in self.kept_records()].count(job_id), 1)
        return first, second, counted, recounted

    def test_a_job_is_committed_once(self):
        for name, start in self.starts().items():
            with self.subTest(name):
                first, second, counted, recounted = self.finish_twice(start)
                self.assertGreater(first["result"]["hands_imported"], 0)
                self.assertEqual(recounted["hands"], counted["hands"])
                self.assertEqual(recounted["accounts"], counted["accounts"])
                self.assertEqual(
                    recounted["analysis"]["hands_hero"], counted["analysis"]["hands_hero"]
                )
                # The job resumed at its end tells what it brought in.
                same = ("hands_imported", "account_total", "account_total_before", "analysis")
                self.assertEqual(
                    {k: second["result"][k] for k in same}, {k: first["result"][k] for k in same}
                )
            self.fresh_root()

    def test_a_job_stopped_for_good_stays_stopped_after_a_restart(self):
        starts = self.starts()
        # (job, stopped while, the worker ends: before the stop is made good, after it with the
        # job's file as the stop left it, or after it with the file as it was before the stop)
        cases = [
            ("collection", "at work", "before"),
            ("collection", "at work", "after"),
            ("collection", "paused", "after, file before the stop"),
            ("zip import", "paused", "after, file before the stop"),
        ]
        for kind, stopped_while, ends in cases:
            with self.subTest(kind=kind, stopped_while=stopped_while, ends=ends):
                worker = self.start_scenario()
                before = self.counted(worker)
                self.write_control({"hold": True, "until": "audit"})
                job_id = starts[kind](worker)
                self.first(worker, lambda m: (m.get("job") or {}).get("stage") == "audit")
                if stopped_while == "paused":
                    self.ok(worker, "collect.pause")
                    self.write_control({"hold": True, "until": "paused"})
                    self.event(worker, "job_paused")
                imported = self.ok(worker, "app.snapshot")["job"]["counters"]["hands_imported"]
                self.assertGreater(imported, 0)
                aside = Path(self._tmp.name) / "job.json"
                if ends == "after, file before the stop":
                    shutil.copy(self.job_file(job_id), aside)
                self.write_control(HELD)
                self.ok(worker, "collect.cancel", {"job_id": job_id})
                if ends == "after":
                    shutil.copy(self.job_file(job_id), aside)
                kept = None
                if ends != "before":
                    self.write_control({"hold": True, "until": "end"})
                    self.event(worker, "job_cancelled")
                    kept = self.counted(worker)
                self.assertEqual(worker.close(), 0)
                if ends != "before":
                    shutil.copy(aside, self.job_file(job_id))

                self.write_control(HELD)
                again = self.start_scenario()
                snap = self.ok(again, "app.snapshot")
                self.assertEqual(
                    (snap["job"]["job_id"], snap["job"]["state"]), (job_id, "stopping")
                )
                self.assertEqual(snap["resumable"], [])
                refused = again.call("collect.resume", {"job_id": job_id})
                self.assertEqual(refused["error"]["error_code"], "NOT_RESUMABLE")
                self.write_control({"hold": True, "until": "end"})
                stopped = self.event(again, "job_cancelled")["job"]
                self.assertEqual(stopped["state"], "cancelled")
                # Every count it tells is what was kept, once.
                counters, result = stopped["counters"], stopped["result"]
                self.assertEqual(
                    (counters["hands_imported"], result["hands_imported"]), (imported, imported)
                )
                self.assertEqual(
                    (counters["hands_named"], counters["analysis_hands"]),
                    (result["hands_named"], result["analysis"]["added"]),
                )
                counted = self.counted(again)
                self.assertEqual(counted["hands"], before["hands"] + imported)
                lotus = "natural8-lotuspond"
                self.assertEqual(
                    counted["accounts"][lotus]["hands"],
                    before["accounts"][lotus]["hands"] + imported,
                )
                self.assertEqual(
                    counted["analysis"]["hands_hero"], before["analysis"]["hands_hero"] + imported
                )
                if kept is not None:
                    # All that the worker counted before it ended, the overview too.
                    self.assertEqual(counted, kept)
                self.assertEqual([r["job_id"] for r in self.kept_records()].count(job_id), 1)
                self.assertEqual(again.close(), 0)
            self.fresh_root()

    def test_a_job_kept_at_its_end_goes_to_its_end_without_a_login(self):
        # Resumed (then stopped while it goes there), or stopped while interrupted.
        for resumed in (True, False):
            with self.subTest(resumed=resumed):
                self.scenario = "connected"
                start = self.starts()["collection"]
                job_id, first, counted = self.finish_before_its_file_is_gone(start)
                # The same data, with Safari not open now.
                kept = self.data_root / "standin" / "scenarios"
                shutil.copytree(kept / self.scenario, kept / "browser_closed")
                self.scenario = "browser_closed"
                self.write_control(HELD)
                again = self.start_scenario()
                snap = self.ok(again, "app.snapshot")
                self.assertEqual(
                    (snap["job"]["state"], snap["browser"]["status"]), ("interrupted", "closed")
                )
                if resumed:
                    self.ok(again, "collect.resume", {"job_id": job_id})
                    job = self.ok(again, "app.snapshot")["job"]
                    self.assertEqual(
                        (job["state"], job["stage"], job["issue"]),
                        ("building_analysis", "analysis", None),
                    )
                # Stopped, it still ends as what it is: finished.
                self.ok(again, "collect.cancel", {"job_id": job_id})
                self.write_control({"hold": True, "until": "end"})
                second = self.first(
                    again, lambda m: (m.get("job") or {}).get("state") in ("completed", "cancelled")
                )["job"]
                self.assertEqual(second["state"], "completed")
                same = ("hands_imported", "account_total", "account_total_before", "analysis")
                self.assertEqual(
                    {k: second["result"][k] for k in same}, {k: first["result"][k] for k in same}
                )
                self.assertEqual(self.counted(again), counted)
                self.assertEqual(self.ok(again, "app.snapshot")["resumable"], [])
                # It went to nowhere but its end, and nothing waited for the user.
                shown = [
                    m["job"]
                    for m in again.seen
                    if m.get("type") == "event" and (m.get("job") or {}).get("job_id") == job_id
                ]
                self.assertEqual({j["stage"] for j in shown}, {"analysis"})
                self.assertNotIn("needs_user", {j["state"] for j in shown})
                self.assertFalse([m for m in again.seen if m.get("event_code") == "job_cancelled"])
                self.assertEqual(again.close(), 0)
            self.fresh_root()


class CommitWhileTheSetIsReadTest(unittest.TestCase):
    def test_an_import_kept_while_the_set_is_read_is_added_once(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            world = scenarios.build("connected", datetime.now(timezone.utc))
            kept = zip_imports.imports_path(root, world.scenario)
            # No warm-up of the analysis (this test never waits on it) to run on beside it.
            service = AnalysisService(
                world_day(), root, extend=lambda db: zip_imports.add_kept_to(db, kept), warm=False
            )
            asked = threading.Event()
            read = service.database

            def database(*args):
                asked.set()
                return read(*args)

            self.enterContext(mock.patch.object(service, "database", database))
            live = LiveState.from_world(world)
            ctx: Any = SimpleNamespace(
                data_root=root, scenario=world.scenario, live=live, analysis=service
            )
            owner = {"nickname": "LotusPond", "brand": "NATURAL8"}
            entry: dict[str, Any] = {
                **owner,
                "tournament_id": 77,
                "name": "Daily Hyper $10",
                "day": "2026-03-14",
                "minute": 600,
            }
            hands = ["A1", "A2", "A3"]
            files = [
                {
                    **owner,
                    "account_id": "natural8-lotuspond",
                    "entries": [{**entry, "hand_ids": hands}],
                }
            ]
            done = threading.Thread(
                target=zip_imports.commit_files,
                args=(ctx, "job-1-zip", files, "2026-03-14T10:00:00.000Z"),
            )
            done.start()
            # The import waits for the set, which is read only now.
            self.assertTrue(asked.wait(60))
            service.start()
            done.join(60)
            self.assertEqual(len(service.database().view.hands), base_hands() + 3)

    def test_the_set_is_waited_for_however_long_it_takes_to_read(self):
        service = AnalysisService(world_day(), None, warm=False)
        read = object()
        # A wait with a limit runs out first, as when the set takes long to read.
        ready = mock.Mock(wait=lambda timeout=None: timeout is None)
        with mock.patch.object(service, "_ready", ready), mock.patch.object(service, "_begin"):
            service._db = read  # type: ignore[assignment]
            self.assertIs(service.database(), read)


class BrowserRecordTest(WorkerSteps, unittest.TestCase):
    def last_browser(self, worker) -> dict | None:
        """The browser as the page knows it: the snapshot's, then every event's that carries one."""
        known = None
        for message in worker.seen:
            if message.get("type") == "response" and isinstance(
                (message.get("result") or {}), dict
            ):
                known = message["result"].get("browser", known)
            elif message.get("type") == "event" and "browser" in message:
                known = message["browser"]
        return known

    def test_the_page_hears_of_the_foreground_ending(self):
        self.scenario = "connected"
        cases = {
            "incident": ({"incident": "NETWORK_UNAVAILABLE", "at": "download"}, "needs_user"),
            "failure": ({"fail": "download"}, "end"),
        }
        for name, (options, until) in cases.items():
            with self.subTest(name):
                self.write_control({"hold": True, "until": until, "collect": options})
                worker = self.start_scenario()
                self.ok(worker, "collect.start", {"mode": "new"})
                self.first(
                    worker, lambda m: (m.get("job") or {}).get("state") in ("needs_user", "failed")
                )
                self.assertIn("foreground", json.dumps([m.get("browser") for m in worker.seen]))
                now = self.ok(worker, "app.snapshot")["browser"]
                worker.seen.pop()  # the snapshot's answer itself
                self.assertNotIn("foreground", now)
                self.assertEqual(self.last_browser(worker), now)
                self.assertEqual(worker.close(), 0)
            self.fresh_root()

    def test_the_browser_record_follows_the_setting(self):
        worker = self.start_scenario()
        self.write_control(HELD)
        self.assertEqual(self.ok(worker, "app.snapshot")["browser"]["kind"], "safari")
        self.ok(worker, "settings.set", {"patch": {"browser": "chrome"}})
        changed = self.event(worker, "browser_changed")["browser"]
        self.assertEqual((changed["kind"], changed["status"]), ("chrome", "closed"))
        self.assertEqual(self.ok(worker, "app.snapshot")["browser"]["kind"], "chrome")
        self.assertEqual(worker.close(), 0)
        # A worker started again follows the setting it keeps.
        again = self.start_scenario()
        self.assertEqual(self.ok(again, "app.snapshot")["browser"]["kind"], "chrome")
        self.assertEqual(again.close(), 0)


if __name__ == "__main__":
    unittest.main()
