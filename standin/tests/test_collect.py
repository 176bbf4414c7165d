"""Collections started by methods: preview, start, pause, resume, cancel and re-check with
their error codes; a job that outlives the worker; incidents, retries, All-in or Fold, an
account switch and the ways a job ends. Every step is let go through the control file."""

import ast
import contextlib
import io
import json
import re
import shutil
import tempfile
import threading
import unittest
from datetime import date, datetime, timedelta, timezone
from pathlib import Path
from types import SimpleNamespace
from unittest import mock

from typing import Any

from tfworker import collect_state
from tfworker.demo import collection, incidents
from tfworker.demo.collection.crediting import add_batch_entries
from tfworker.demo.collection.steps import job_options
from tfworker.methods import collect as collect_methods
from tfworker.job_files import JobFiles, SavedJob
from tfworker.methods.collect import window
from tfworker.protocol import MethodError
from tfworker.runner import DEFAULT_TICK, ScriptRunner

from .demo_db import demo_set
from .support import WorkerTestCase

HELD = {"hold": True}
ACTIVITY_KEY = "message_key"


def utc_today() -> date:
    return datetime.now(timezone.utc).date()


def days_ago(n: int) -> str:
    return (utc_today() - timedelta(days=n)).isoformat()


class CollectWorkerTest(WorkerTestCase, unittest.TestCase):
    def start(self, scenario: str, control: dict | None = None):
        self.write_control({"hold": True, **(control or {})})
        return self.start_worker({"TFW_SCENARIO": scenario})

    def let_go(self, until: str, control: dict | None = None) -> None:
        self.write_control({"hold": True, "until": until, **(control or {})})

    def ok(self, worker, method, params=None):
        answer = worker.call(method, params or {})
        self.assertTrue(answer["ok"], answer)
        return answer["result"]

    def event(self, worker, code: str) -> dict:
        """The next event of that code after the last one taken, also when it came before a
        response that was read already."""
        return self.first(worker, lambda m: m.get("event_code") == code)

    def first(self, worker, accept) -> dict:
        looked = getattr(worker, "looked", 0)
        for index in range(looked, len(worker.seen)):
            if accept(worker.seen[index]):
                worker.looked = index + 1
                return worker.seen[index]
        found = worker.next_message(accept)
        worker.looked = len(worker.seen)
        return found

    def job_events(self, worker, job_id: str) -> list[dict]:
        return [
            m
            for m in worker.seen
            if m.get("type") == "event" and (m.get("job") or {}).get("job_id") == job_id
        ]

    def hands_total(self, worker, hero: str = "1") -> int:
        answer = self.ok(
            worker, "analysis.get", {"route": "hands", "params": {"hero": hero, "size": 1}}
        )
        return answer["data"]["total"]

    def lotus(self, snap: dict) -> dict:
        return next(a for a in snap["accounts"] if a["nickname"] == "LotusPond")


class ErrorCodeTest(CollectWorkerTest):
    def test_each_method_refuses_what_it_cannot_do(self):
        # Two days ahead: still in the future if midnight passes while the test runs.
        future = (utc_today() + timedelta(days=2)).isoformat()
        bad = ("BAD_DATES", "error.bad_dates")
        # scenario -> [(method, params, error code, message key)]
        cases: dict[str, list[tuple[str, dict, str, str]]] = {
            "connected": [
                ("collect.preview", {}, "BAD_REQUEST", "error.bad_request"),
                ("collect.preview", {"mode": "zip"}, "BAD_REQUEST", "error.bad_request"),
                (
                    "collect.preview",
                    {"mode": "range", "from": days_ago(3), "to": days_ago(5)},
                    *bad,
                ),
                ("collect.preview", {"mode": "range", "from": days_ago(3), "to": future}, *bad),
                (
                    "collect.preview",
                    {"mode": "range", "from": days_ago(120), "to": days_ago(0)},
                    *bad,
                ),
                (
                    "collect.preview",
                    {"mode": "range", "from": days_ago(200), "to": days_ago(190)},
                    *bad,
                ),
                ("collect.start", {"mode": "range", "from": "2026-1-5", "to": days_ago(1)}, *bad),
                ("collect.start", {"mode": "range", "from": days_ago(2)}, *bad),
                ("collect.pause", {}, "NO_RUNNING_JOB", "error.no_running_job"),
                (
                    "collect.cancel",
                    {"job_id": "job-nothing"},
                    "NO_RUNNING_JOB",
                    "error.no_running_job",
                ),
                ("collect.cancel", {}, "BAD_REQUEST", "error.bad_request"),
                (
                    "collect.resume",
                    {"job_id": "job-nothing"},
                    "NOT_RESUMABLE",
                    "error.not_resumable",
                ),
                ("collect.resume", {"job_id": 7}, "BAD_REQUEST", "error.bad_request"),
                ("collect.recheck", {}, "NOTHING_TO_RECHECK", "error.nothing_to_recheck"),
            ],
            "first_run": [
                ("collect.preview", {"mode": "new"}, "NOT_SIGNED_IN", "error.login_first"),
                ("collect.start", {"mode": "new"}, "NOT_SIGNED_IN", "error.login_first"),
            ],
            "paused": [
                ("collect.start", {"mode": "new"}, "JOB_RUNNING", "error.job_running"),
                ("collect.results", {}, "JOB_RUNNING", "error.job_running"),
                ("collect.pause", {}, "NO_RUNNING_JOB", "error.no_running_job"),
                ("collect.recheck", {}, "NOTHING_TO_RECHECK", "error.nothing_to_recheck"),
            ],
        }
        for scenario, calls in cases.items():
            worker = self.start(scenario)
            for method, params, code, key in calls:
                with self.subTest(scenario=scenario, method=method, params=params):
                    answer = worker.call(method, params)
                    self.assertFalse(answer["ok"], answer)
                    self.assertEqual(
                        (answer["error"]["error_code"], answer["error"]["message_key"]), (code, key)
                    )
            self.assertEqual(worker.close(), 0)

    def test_the_longest_range_and_the_oldest_day_are_accepted(self):
        worker = self.start("connected")
        for first, last in ((days_ago(119), days_ago(0)), (days_ago(179), days_ago(170))):
            with self.subTest(first=first, last=last):
                answer = self.ok(
                    worker, "collect.preview", {"mode": "range", "from": first, "to": last}
                )
                self.assertEqual((answer["from"], answer["to"]), (first, last))
        self.assertEqual(worker.close(), 0)


class PreviewTest(CollectWorkerTest):
    def test_new_hands_and_a_range(self):
        worker = self.start("connected")
        new = self.ok(worker, "collect.preview", {"mode": "new"})
        self.assertEqual((new["from"], new["to"]), (days_ago(7), days_ago(0)))
        self.assertEqual(new["history_from"], days_ago(179))
        self.assertRegex(new["tz"], r"^UTC[+-]\d\d:\d\d$")
        statuses = [e["status"] for e in new["entries"]]
        totals = new["totals"]
        self.assertEqual(totals["new_entries"], statuses.count("new"))
        self.assertEqual(totals["existing_entries"], statuses.count("existing"))
        self.assertGreater(totals["new_entries"], 0)
        self.assertGreater(totals["existing_entries"], 0)  # the overlap with what is saved
        # New hands: only the new entries are fetched.
        self.assertEqual(
            totals["est_hands"], sum(e["hands"] for e in new["entries"] if e["status"] == "new")
        )
        starts = [e["start"] for e in new["entries"]]
        self.assertEqual(starts, sorted(starts, reverse=True))
        self.assertTrue(all(new["from"] <= s[:10] <= new["to"] for s in starts))
        self.assertEqual(len({e["entry_id"] for e in new["entries"]}), len(starts))

        # Days collected long ago: everything is saved, and a range checks it again.
        old = self.ok(
            worker, "collect.preview", {"mode": "range", "from": days_ago(40), "to": days_ago(30)}
        )
        self.assertTrue(old["entries"])
        self.assertEqual({e["status"] for e in old["entries"]}, {"existing"})
        self.assertEqual(old["totals"]["est_hands"], sum(e["hands"] for e in old["entries"]))
        # The time zone setting names the zone of the dates.
        self.ok(worker, "settings.set", {"patch": {"timezone": "Asia/Ho_Chi_Minh"}})
        self.assertEqual(self.ok(worker, "collect.preview", {"mode": "new"})["tz"], "UTC+07:00")
        self.assertEqual(worker.close(), 0)


class CourseTest(CollectWorkerTest):
    def test_start_pause_resume_finish_adds_the_hands(self):
        worker = self.start("connected")
        snap = self.ok(worker, "app.snapshot")
        before = self.hands_total(worker)
        self.assertEqual(before, self.lotus(snap)["coverage"]["hands"])
        preview = self.ok(worker, "collect.preview", {"mode": "new"})

        job_id = self.ok(worker, "collect.start", {"mode": "new"})["job_id"]
        started = self.event(worker, "job_started")
        self.assertEqual(started["message_args"], {"from": preview["from"], "to": preview["to"]})
        self.assertEqual((started["job"]["state"], started["job"]["mode"]), ("discovering", "new"))
        self.assertEqual(
            worker.call("collect.start", {"mode": "new"})["error"]["error_code"], "JOB_RUNNING"
        )

        self.let_go("download")
        self.first(worker, lambda m: (m.get("job") or {}).get("stage") == "download")
        self.ok(worker, "collect.pause")
        self.assertEqual(self.ok(worker, "app.snapshot")["job"]["state"], "pausing")
        self.let_go("paused")
        paused = self.event(worker, "job_paused")
        self.assertEqual(
            (paused["job"]["state"], paused[ACTIVITY_KEY]), ("paused", "activity.paused")
        )
        self.assertEqual(worker.call("collect.pause")["error"]["error_code"], "NO_RUNNING_JOB")

        self.let_go("end")
        self.ok(worker, "collect.resume", {"job_id": job_id})
        resumed = self.event(worker, "job_resumed")
        self.assertEqual(
            (resumed["job"]["state"], resumed[ACTIVITY_KEY]), ("downloading", "activity.resumed")
        )
        finished = self.event(worker, "job_finished")

        events = self.job_events(worker, job_id)
        self.assertEqual([e["seq"] for e in events], sorted(e["seq"] for e in events))
        states: list = []
        for e in events:
            if not states or states[-1] != e["job"]["state"]:
                states.append(e["job"]["state"])
        self.assertEqual(
            states,
            [
                "discovering",
                "downloading",
                "pausing",
                "paused",
                "downloading",
                "validating",
                "verifying_mapping",
                "importing",
                "auditing",
                "building_analysis",
                "completed",
            ],
        )
        codes = [e["event_code"] for e in events if e["activity"]]
        self.assertEqual(codes[:2], ["job_started", "entries_discovered"])
        self.assertLess(codes.index("job_paused"), codes.index("job_resumed"))
        self.assertEqual(codes[-2:], ["analysis_verified", "job_finished"])

        result = finished["job"]["result"]
        after = self.hands_total(worker)
        self.assertEqual(after, before + preview["totals"]["est_hands"])
        self.assertEqual(result["hands_imported"], after - before)
        # The hands came from the new entries; the saved ones were skipped.
        self.assertEqual(result["entries"], preview["totals"]["new_entries"])
        self.assertEqual((result["account_total_before"], result["account_total"]), (before, after))
        end = self.ok(worker, "app.snapshot")
        self.assertEqual(self.lotus(end)["coverage"]["hands"], after)
        self.assertEqual(self.lotus(end)["coverage"]["to"], preview["to"])
        self.assertEqual(end["job"]["state"], "completed")
        # Collected: the same days are now all saved.
        again = self.ok(worker, "collect.preview", {"mode": "new"})
        self.assertEqual(again["totals"]["new_entries"], 0)
        self.assertEqual(worker.close(), 0)

    def test_a_job_outlives_the_worker_and_resumes(self):
        worker = self.start("connected")
        before = self.hands_total(worker)
        job_id = self.ok(worker, "collect.start", {"mode": "new"})["job_id"]
        self.let_go("validate")
        at = self.first(worker, lambda m: (m.get("job") or {}).get("stage") == "validate")["job"]
        # Answered once the step that announced the stage (and saved it) is over.
        self.assertEqual(self.ok(worker, "app.snapshot")["job"]["stage"], "validate")
        self.assertEqual(worker.close(), 0)

        self.write_control(HELD)
        again = self.start_worker({"TFW_SCENARIO": "connected"})
        snap = self.ok(again, "app.snapshot")
        job = snap["job"]
        self.assertEqual(
            (job["job_id"], job["state"], job["stage"]), (job_id, "interrupted", "validate")
        )
        self.assertEqual(job["counters"]["archives_done"], at["counters"]["archives_planned"])
        self.assertEqual(
            snap["resumable"],
            [
                {
                    "job_id": job_id,
                    "account_id": self.lotus(snap)["account_id"],
                    "account": {"nickname": "LotusPond", "brand": "NATURAL8"},
                    "params": {"from": job["params"]["from"], "to": job["params"]["to"]},
                    "counters": {"hands_imported": 0},
                }
            ],
        )
        self.let_go("end")
        self.ok(again, "collect.resume", {"job_id": job_id})
        finished = self.event(again, "job_finished")
        after = self.hands_total(again)
        self.assertEqual(finished["job"]["result"]["hands_imported"], after - before)
        self.assertGreater(after, before)
        self.assertEqual(self.lotus(self.ok(again, "app.snapshot"))["coverage"]["hands"], after)
        self.assertEqual(self.ok(again, "app.snapshot")["resumable"], [])
        self.assertEqual(again.close(), 0)

        # Finished jobs are not brought back.
        third = self.start_worker({"TFW_SCENARIO": "connected"})
        snap = self.ok(third, "app.snapshot")
        self.assertEqual((snap["job"], snap["resumable"]), (None, []))
        self.assertEqual(third.close(), 0)

    def test_what_a_collection_brought_in_is_there_after_a_restart(self):
        worker = self.start("connected")
        self.let_go("end")
        self.ok(worker, "collect.start", {"mode": "new"})
        added = self.event(worker, "job_finished")["job"]["result"]["hands_imported"]
        self.assertGreater(added, 0)
        counted = self.counted(worker)
        self.assertEqual(worker.close(), 0)

        self.write_control(HELD)
        again = self.start_worker({"TFW_SCENARIO": "connected"})
        self.assertEqual(self.counted(again), counted)
        # The collected entries are saved ones now.
        self.assertEqual(
            self.ok(again, "collect.preview", {"mode": "new"})["totals"]["new_entries"], 0
        )
        self.assertEqual(again.close(), 0)

    def counted(self, worker) -> dict:
        """What a worker counts of the collected hands: the analysis routes (a decision route
        too, read from the readings kept per state of the set), the accounts and the analysis."""
        snap = self.ok(worker, "app.snapshot")
        hands = self.ok(worker, "analysis.get", {"route": "hands", "params": {"size": 1}})["data"][
            "total"
        ]
        return {
            "hands": hands,
            "lotus": self.hands_total(worker, "1"),
            "summary": self.ok(
                worker, "analysis.get", {"route": "summary", "params": {"hero": "1"}}
            ),
            "action_profit": self.ok(
                worker, "analysis.get", {"route": "action_profit/summary", "params": {"hero": "1"}}
            ),
            "accounts": {a["account_id"]: a["coverage"] for a in snap["accounts"]},
            "analysis": {k: v for k, v in snap["analysis"].items() if k != "built_at"},
        }

    def test_cancel_while_paused_and_while_running(self):
        worker = self.start("paused")
        job = self.ok(worker, "app.snapshot")["job"]
        self.assertGreater(job["counters"]["hands_imported"], 0)
        self.ok(worker, "collect.cancel", {"job_id": job["job_id"]})
        # What it imported is kept while it stops.
        self.assertEqual(self.ok(worker, "app.snapshot")["job"]["state"], "stopping")
        self.let_go("end")
        cancelled = self.event(worker, "job_cancelled")
        self.assertEqual(cancelled["job"]["state"], "cancelled")
        self.assertEqual(cancelled["message_args"], {"imported": job["counters"]["hands_imported"]})
        self.assertEqual(worker.close(), 0)

        worker = self.start("connected")
        job_id = self.ok(worker, "collect.start", {"mode": "new"})["job_id"]
        self.ok(worker, "collect.cancel", {"job_id": job_id})
        self.assertEqual(self.ok(worker, "app.snapshot")["job"]["state"], "stopping")
        self.let_go("end")
        self.assertEqual(self.event(worker, "job_cancelled")["job"]["state"], "cancelled")
        # Another one may start now.
        self.ok(worker, "collect.start", {"mode": "new"})
        self.assertEqual(worker.close(), 0)


class ScenarioJobTest(CollectWorkerTest):
    def test_jobs_of_the_scenarios_go_on_to_the_end(self):
        # (scenario, method that lets its job go on, with the job id)
        cases = [
            ("needs_user", "collect.recheck", False),
            ("paused", "collect.resume", True),
            ("interrupted", "collect.resume", True),
        ]
        for scenario, method, with_id in cases:
            with self.subTest(scenario=scenario):
                worker = self.start(scenario)
                self.let_go("end")
                if scenario == "needs_user":
                    self.event(worker, "job_needs_user")
                snap = self.ok(worker, "app.snapshot")
                before = self.hands_total(worker)
                job = snap["job"]
                self.ok(worker, method, {"job_id": job["job_id"]} if with_id else {})
                finished = self.event(worker, "job_finished")["job"]
                self.assertEqual(
                    (finished["job_id"], finished["state"]), (job["job_id"], "completed")
                )
                # It continued from where it stopped, not from the start.
                stages = [e["job"]["stage"] for e in self.job_events(worker, job["job_id"])]
                self.assertNotIn("discover", stages)
                after = self.hands_total(worker)
                self.assertEqual(finished["result"]["hands_imported"], after - before)
                self.assertEqual(
                    self.lotus(self.ok(worker, "app.snapshot"))["coverage"]["hands"], after
                )
                self.assertEqual(worker.close(), 0)


class IncidentTest(CollectWorkerTest):
    def test_incidents_with_their_remedies_and_actions(self):
        # (code, message arguments, actions, severity, automatic retry)
        cases = [
            (
                "DISK_FULL",
                {"free_gb": incidents.DISK_FREE_GB},
                ["show_data_folder", "retry"],
                "error",
                False,
            ),
            (
                "SITE_CHANGED",
                {},
                ["recheck", "export_diagnostics", "report_site_change"],
                "error",
                False,
            ),
            (
                "AUTH_REQUIRED",
                {"imported": 0, "archives": 0},
                ["open_browser", "recheck"],
                "warn",
                False,
            ),
            ("HTTP_429_HOLD", {}, ["recheck"], "warn", True),
        ]
        for code, args, actions, severity, automatic in cases:
            with self.subTest(code=code):
                worker = self.start("collect_incident", {"collect": {"incident": code}})
                self.let_go("needs_user", {"collect": {"incident": code}})
                stopped = self.event(worker, "job_needs_user")
                issue = stopped["job"]["issue"]
                self.assertEqual(stopped["job"]["state"], "needs_user")
                self.assertEqual(
                    (issue["error_code"], issue["message_key"], issue["remedy_key"]),
                    (code, "incident." + code, "remedy." + code),
                )
                shown = (issue["message_args"], issue["actions"], issue["severity"])
                self.assertEqual(shown, (args, actions, severity))
                self.assertTrue(issue["incident_id"] and issue["since"])
                self.assertEqual(issue["retry_at"] is not None, automatic)
                if automatic:
                    # Let go, the worker tries again by itself when the time comes.
                    self.let_go("end")
                    self.assertEqual(
                        self.event(worker, "job_resumed")[ACTIVITY_KEY],
                        "activity.resumed_after_fix",
                    )
                    self.assertEqual(
                        self.event(worker, "job_finished")["job"]["state"], "completed"
                    )
                self.assertEqual(worker.close(), 0)

    def test_recheck_fails_then_passes(self):
        worker = self.start("collect_incident", {"collect": {"incident": "DISK_FULL"}})
        self.let_go("needs_user", {"collect": {"incident": "DISK_FULL", "recheck": "fail"}})
        self.event(worker, "job_needs_user")
        self.ok(worker, "collect.recheck")
        self.assertEqual(
            self.event(worker, "recheck_started")[ACTIVITY_KEY], "activity.recheck_started"
        )
        failed = self.event(worker, "recheck_failed")
        self.assertEqual(failed[ACTIVITY_KEY], "recheck_failed.DISK_FULL")
        self.assertEqual(failed["job"]["state"], "needs_user")

        self.let_go("end")
        self.ok(worker, "collect.recheck")
        resumed = self.event(worker, "job_resumed")
        self.assertEqual(
            (resumed[ACTIVITY_KEY], resumed["job"]["issue"]), ("activity.resumed_after_fix", None)
        )
        finished = self.event(worker, "job_finished")
        self.assertGreaterEqual(finished["job"]["result"]["blocked_seconds"], 0)
        self.assertEqual(worker.close(), 0)

    def test_pause_and_stop_from_the_needs_you_view(self):
        worker = self.start("collect_incident")
        self.let_go("needs_user")
        job_id = self.event(worker, "job_needs_user")["job"]["job_id"]
        self.ok(worker, "collect.pause")
        self.assertEqual(self.event(worker, "job_paused")["job"]["state"], "paused")
        self.ok(worker, "collect.cancel", {"job_id": job_id})
        self.assertEqual(self.event(worker, "job_cancelled")["job"]["state"], "cancelled")
        self.assertEqual(worker.close(), 0)


class CourseVariantTest(CollectWorkerTest):
    def test_retry_wait_then_recovered(self):
        worker = self.start("collect_retry")
        self.let_go("retry_wait")
        first = self.event(worker, "retry_scheduled")
        self.assertEqual(first["job"]["state"], "retry_wait")
        self.assertEqual(first["message_args"]["attempt"], 1)
        self.assertEqual(first["message_args"]["max"], incidents.RETRY_MAX)
        self.assertGreater(first["next_retry_at"], first["ts"])
        self.let_go("end")
        recovered = self.event(worker, "retry_recovered")
        self.assertEqual(recovered["message_args"]["attempt"], 2)
        self.assertEqual(recovered["job"]["state"], "downloading")
        self.event(worker, "job_finished")
        self.assertEqual(worker.close(), 0)

    def test_too_many_retries_stop_on_the_network(self):
        worker = self.start("collect_retry", {"collect": {"retry": 3}})
        self.let_go("needs_user", {"collect": {"retry": 3}})
        issue = self.event(worker, "job_needs_user")["job"]["issue"]
        self.assertEqual(
            (issue["error_code"], issue["message_args"]), ("NETWORK_UNAVAILABLE", {"retried": 3})
        )
        self.assertEqual(
            len([m for m in worker.seen if m.get("event_code") == "retry_scheduled"]), 3
        )
        self.assertEqual(worker.close(), 0)

    def test_all_in_or_fold_stage(self):
        worker = self.start("collect_aof")
        before = self.ok(worker, "aof.summary")["total"]["hands"]
        self.let_go("aof")
        entered = self.first(worker, lambda m: (m.get("job") or {}).get("stage") == "aof")["job"]
        self.assertEqual(entered["state"], "downloading")
        self.let_go("verify_map")
        self.first(worker, lambda m: (m.get("job") or {}).get("stage") == "verify_map")
        counted = self.ok(worker, "app.snapshot")["job"]["counters"]["aof_hands"]
        self.assertGreater(counted, 0)
        # What the job counted is what the All-in or Fold screen gains.
        self.assertEqual(self.ok(worker, "aof.summary")["total"]["hands"], before + counted)
        self.let_go("end")
        self.assertEqual(self.event(worker, "job_finished")["job"]["result"]["aof_hands"], counted)
        self.assertEqual(worker.close(), 0)

    def test_account_switch_saves_the_owner_and_goes_on_for_the_new_account(self):
        worker = self.start("account_switch")
        self.let_go("paused")
        changed = self.event(worker, "account_changed")
        self.assertEqual(changed["account"]["nickname"], "MekongTide")
        paused = self.event(worker, "checkpointed")["job"]
        self.assertEqual(paused["state"], "paused")
        notice = {
            "kind": "account_switched",
            "from": {"nickname": "LotusPond"},
            "to": {"nickname": "MekongTide"},
        }
        self.assertEqual(paused["notice"], notice)
        # Resumed, the job collects for the account now logged in, as its notice says.
        self.write_control(HELD)
        self.ok(worker, "collect.resume", {"job_id": paused["job_id"]})
        resumed = self.event(worker, "job_resumed")["job"]
        self.assertEqual(
            (resumed["state"], resumed["account"]["nickname"]), ("downloading", "MekongTide")
        )
        self.assertEqual(resumed["notice"], notice)
        self.let_go("end")
        finished = self.event(worker, "job_finished")["job"]
        self.assertEqual(finished["account"]["nickname"], "MekongTide")
        self.assertGreater(finished["result"]["hands_imported"], 0)
        snap = self.ok(worker, "app.snapshot")
        mekong = next(a for a in snap["accounts"] if a["nickname"] == "MekongTide")
        self.assertEqual(mekong["coverage"]["hands"], finished["result"]["account_total"])
        self.assertEqual(worker.close(), 0)

    def test_how_a_job_ends(self):
        # (scenario, state, activity key of the end)
        cases = [
            ("finished_with_issues", "completed_with_issues", "activity.job_finished_issues"),
            ("collect_failed", "failed", "error.internal"),
        ]
        for scenario, state, key in cases:
            with self.subTest(scenario=scenario):
                worker = self.start(scenario)
                self.let_go("end")
                end = self.first(worker, lambda m: (m.get("job") or {}).get("state") == state)
                self.assertEqual(end[ACTIVITY_KEY], key)
                if state == "failed":
                    self.assertIsNone(end["job"]["result"])
                else:
                    kinds = [i["kind"] for i in end["job"]["result"]["issues"]]
                    self.assertEqual(
                        kinds, ["single_hand_aliases", "name_conflicts", "running_entry"]
                    )
                    self.assertEqual(end["message_args"]["issues"], 3)
                # Nothing of it is left to resume.
                self.assertEqual(self.ok(worker, "app.snapshot")["resumable"], [])
                self.assertEqual(worker.close(), 0)


class ResumeWithoutLoginTest(CollectWorkerTest):
    def test_a_job_resumed_while_logged_out_asks_for_the_login_again(self):
        options = {"collect": {"incident": "AUTH_REQUIRED", "at": "validate"}}
        worker = self.start("connected", options)
        job_id = self.ok(worker, "collect.start", {"mode": "new"})["job_id"]
        self.let_go("needs_user", options)
        self.event(worker, "job_needs_user")
        self.ok(worker, "collect.pause")
        self.assertEqual(self.ok(worker, "app.snapshot")["browser"]["status"], "login_expired")
        # Resuming is not refused: the job stops at once with what the user has to do.
        self.write_control({**HELD, **options})
        self.ok(worker, "collect.resume", {"job_id": job_id})
        stopped = self.event(worker, "job_needs_user")["job"]
        self.assertEqual(
            (stopped["state"], stopped["issue"]["error_code"]), ("needs_user", "AUTH_REQUIRED")
        )
        self.assertEqual(stopped["issue"]["actions"], ["open_browser", "recheck"])
        # Logged in again, the check passes and the job goes on from where it was.
        self.ok(worker, "collect.recheck")
        self.assertEqual(self.event(worker, "job_resumed")["job"]["state"], "validating")
        self.assertEqual(worker.close(), 0)


class CancelKeepsImportsTest(CollectWorkerTest):
    def test_a_stopped_collection_keeps_its_imported_hands(self):
        worker = self.start("connected", {"collect": {"incident": "DISK_FULL", "at": "audit"}})
        before = self.hands_total(worker)
        self.ok(worker, "collect.start", {"mode": "new"})
        self.let_go("needs_user", {"collect": {"incident": "DISK_FULL", "at": "audit"}})
        stopped = self.event(worker, "job_needs_user")["job"]
        imported = stopped["counters"]["hands_imported"]
        self.assertGreater(imported, 0)
        owner = self.lotus(self.ok(worker, "app.snapshot"))["coverage"]["hands"]
        self.ok(worker, "collect.cancel", {"job_id": stopped["job_id"]})
        cancelled = self.event(worker, "job_cancelled")
        result = cancelled["job"]["result"]
        self.assertEqual(
            (cancelled["job"]["state"], cancelled["message_args"]),
            ("cancelled", {"imported": imported}),
        )
        self.assertEqual(
            (result["hands_imported"], result["analysis"]["added"]), (imported, imported)
        )
        self.assertEqual(
            (result["account_total_before"], result["account_total"]), (owner, owner + imported)
        )
        # The analysis and the owner's count hold them.
        self.assertEqual(self.hands_total(worker), before + imported)
        snap = self.ok(worker, "app.snapshot")
        self.assertEqual(self.lotus(snap)["coverage"]["hands"], owner + imported)
        self.assertEqual(snap["job"]["result"], result)
        self.assertEqual(worker.close(), 0)
        # Kept across a restart too.
        again = self.start_worker({"TFW_SCENARIO": "connected"})
        self.assertEqual(self.hands_total(again), before + imported)
        kept = self.ok(again, "app.snapshot")
        self.assertEqual(self.lotus(kept)["coverage"], self.lotus(snap)["coverage"])
        self.assertEqual(kept["analysis"]["hands_hero"], snap["analysis"]["hands_hero"])
        self.assertEqual(again.close(), 0)

    def test_nothing_imported_keeps_nothing(self):
        worker = self.start("connected")
        before = self.hands_total(worker)
        job_id = self.ok(worker, "collect.start", {"mode": "new"})["job_id"]
        self.ok(worker, "collect.cancel", {"job_id": job_id})
        self.let_go("end")
        cancelled = self.event(worker, "job_cancelled")["job"]
        self.assertEqual((cancelled["state"], cancelled["result"]), ("cancelled", None))
        self.assertEqual(self.hands_total(worker), before)
        self.assertEqual(worker.close(), 0)


class PartialImportTest(unittest.TestCase):
    def test_part_of_the_collected_batch_then_the_rest_equals_the_whole(self):
        from tfworker.data.database import Database

        data = demo_set()
        today = utc_today()
        whole = Database(data, today)
        whole_added = whole.add_batch()
        parted = Database(data, today)
        entries = sorted(int(k) for k in data["batch"]["entries"])
        first = parted.add_batch_entries(entries[:2])
        self.assertGreater(first[0], 0)
        self.assertEqual(parted.add_batch_entries(entries[:2]), (0, 0))  # never twice
        rest = parted.add_batch()
        self.assertEqual((first[0] + rest[0], first[1] + rest[1]), whole_added)
        self.assertEqual(len(parted.view.hands), len(whole.view.hands))
        strip = lambda opponents: {k: v for k, v in opponents.items() if any(v)}  # noqa: E731
        self.assertEqual(strip(parted.view.opponents), strip(whole.view.opponents))
        self.assertEqual(parted.add_batch(), (0, 0))


class KeptImportsReplayTest(unittest.TestCase):
    def test_a_new_start_takes_the_kept_hands_in_as_the_same_state_of_the_set(self):
        from tfworker import zip_imports
        from tfworker.data.database import Database
        from tfworker.data.decision_cache import cache_key
        from tfworker.data.imports import ImportedEntry, play

        data = demo_set()
        today = utc_today()
        entry = {
            "nickname": "LotusPond",
            "brand": "NATURAL8",
            "tournament_id": 77,
            "name": "Daily Hyper $10",
            "day": days_ago(3),
            "minute": 600,
            "hand_ids": ["A1", "A2", "A3"],
        }
        with tempfile.TemporaryDirectory() as tmp:
            kept = zip_imports.KeptImports(Path(tmp) / "zip-imports.json")
            running = Database(data, today)
            batch = sorted(running.batch_entries())

            def collect(job_id: str, wanted) -> None:
                added, named, entries = add_batch_entries(running, wanted)
                kept.add_collection(
                    zip_imports.CollectedHands(
                        job_id, "2026-01-01T00:00:00Z", "a", tuple(entries), added, named, added
                    )
                )

            # Part of the batch, a ZIP import, the rest of the batch: as a running worker adds them.
            collect("job-1", batch[:3])
            files, _ = kept.add_import("job-2", "2026-01-01T00:00:00Z", [{"entries": [entry]}])
            played = play([ImportedEntry.from_json(e) for e in files[0]["entries"]], today)
            assert played is not None
            running.add_part(*played)
            collect("job-3", None)
            self.assertEqual(running.batch_entries(), frozenset())

            started = Database(data, today)
            self.assertEqual(
                zip_imports.add_kept_to(started, kept.path),
                len(running.view.hands) - len(Database(data, today).view.hands),
            )
            self.assertEqual(
                [(h.hand_id, h.order) for h in started.view.hands],
                [(h.hand_id, h.order) for h in running.view.hands],
            )
            self.assertEqual(cache_key(started.view), cache_key(running.view))
            self.assertEqual(started.view.opponents, running.view.opponents)

    def test_a_start_reads_the_played_hands_of_kept_imports_rather_than_play_them(self):
        from tfworker import zip_imports
        from tfworker.data import imports
        from tfworker.data.database import Database

        data = demo_set()
        today = utc_today()

        def lotus_file(tournament_id: int, hands: list[str]) -> dict:
            entry = {
                "nickname": "LotusPond",
                "brand": "NATURAL8",
                "tournament_id": tournament_id,
                "name": "Daily Hyper $10",
                "day": days_ago(3),
                "minute": 600,
                "hand_ids": hands,
            }
            return {"account_id": "natural8-lotuspond", "entries": [entry]}

        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            running = Database(data, today)
            service = SimpleNamespace(database=lambda: running)
            ctx: Any = SimpleNamespace(data_root=root, scenario="connected", analysis=service)
            # Two imports one after the other, each committed as a running worker does.
            for n, hands in ((1, ["A1", "A2", "A3"]), (2, ["B1", "B2"])):
                files = [lotus_file(70 + n, hands)]
                zip_imports.commit_files(ctx, f"job-{n}-zip", files, "2026-01-01T00:00:00Z")
            kept = zip_imports.imports_path(root, "connected")
            folder = zip_imports.played_folder(kept)

            def start() -> tuple[Database, int]:
                """The set of a new start, and how many times it played hands."""
                started = Database(data, today)
                with mock.patch.object(imports, "play", wraps=imports.play) as play:
                    with contextlib.redirect_stderr(io.StringIO()):
                        zip_imports.add_kept_to(started, kept)
                return started, play.call_count

            def cut_short() -> None:
                path = folder / "job-1-zip.bin"
                path.write_bytes(path.read_bytes()[:100])

            # (what the data root holds, how it came to, imports played again)
            cases = [
                ("kept at their commits", lambda: None, 0),
                ("kept by an older worker", lambda: shutil.rmtree(folder), 2),
                ("one kept file damaged", cut_short, 1),
            ]
            for name, change, played in cases:
                with self.subTest(name):
                    change()
                    started, plays = start()
                    self.assertEqual(plays, played)
                    self.assertEqual(
                        [(h.hand_id, h.order) for h in started.view.hands],
                        [(h.hand_id, h.order) for h in running.view.hands],
                    )
                    self.assertEqual(started.view.opponents, running.view.opponents)
                    for hand_id in ("A2", "B1"):
                        self.assertEqual(
                            started.played_hand(started.view.by_id[hand_id]),
                            running.played_hand(running.view.by_id[hand_id]),
                        )
                    # What it played is kept: the next start plays nothing.
                    self.assertEqual(start()[1], 0)

    def test_played_hands_that_cannot_be_written_leave_no_file_behind(self):
        from tfworker.data import imports

        def cut_short(data: dict, path: Path) -> None:
            path.write_bytes(b"\x1f\x8b")
            raise OSError("disk full")

        with tempfile.TemporaryDirectory() as tmp:
            folder = Path(tmp) / "imported-hands"
            part: dict = {"entries": {}, "hands": [], "opponents": {}}
            with mock.patch.object(imports, "write_set", cut_short):
                with contextlib.redirect_stderr(io.StringIO()):
                    imports.keep_played(folder, "job-1-zip", part)
            self.assertEqual(list(folder.iterdir()), [])

    def test_the_whole_batch_by_its_entries_is_the_batch(self):
        from tfworker.data.database import Database

        data = demo_set()
        whole, by_entries = Database(data, utc_today()), Database(data, utc_today())
        self.assertEqual(
            by_entries.add_batch_entries(by_entries.batch_entries()), whole.add_batch()
        )
        self.assertEqual(by_entries.view.opponents, whole.view.opponents)
        self.assertEqual(by_entries.batch_entries(), frozenset())

    def test_an_unreadable_collection_record_is_left_out(self):
        from tfworker import zip_imports
        from tfworker.live import LiveState
        from tfworker.demo import scenarios

        live = LiveState.from_world(scenarios.build("connected", datetime.now(timezone.utc)))
        before = {a["account_id"]: dict(a["coverage"]) for a in live.accounts}
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "zip-imports.json"
            owner = live.accounts[0]["account_id"]
            good = {
                "kind": "collection",
                "job_id": "job-1",
                "finished_at": "2099-01-01T00:00:00Z",
                "account_id": owner,
                "batch_entries": [],
                "hands": 5,
                "named": 2,
                "analysed": 5,
            }
            bad = [
                {**good, "hands": -1},
                {**good, "batch_entries": ["1"]},
                {**good, "job_id": None},
            ]
            path.write_text(json.dumps({"imports": [*bad, good]}))
            with contextlib.redirect_stderr(io.StringIO()):
                zip_imports.restore(live, path)
        account = live.account(owner)
        assert account is not None
        coverage = account["coverage"]
        self.assertEqual(
            (coverage["hands"], coverage["hands_named"], coverage["last_collected_at"]),
            (before[owner]["hands"] + 5, before[owner]["hands_named"] + 2, "2099-01-01T00:00:00Z"),
        )


class WindowTest(unittest.TestCase):
    def test_window_of_new_hands(self):
        today = date(2026, 3, 11)
        # (coverage.to, from)
        cases = [
            (None, "2026-03-05"),
            ("2026-03-10", "2026-03-04"),  # at least a week back
            ("2026-02-20", "2026-02-19"),  # one day of overlap
            ("2025-01-01", "2025-12-12"),  # never more than 90 days
            ("not a day", "2026-03-05"),
        ]
        for last, first in cases:
            with self.subTest(last=last):
                got = window("new", {}, {"coverage": {"to": last}}, today)
                self.assertEqual((got[0].isoformat(), got[1].isoformat()), (first, "2026-03-11"))

    def test_job_options(self):
        # (scenario's, control file's "collect", options)
        cases: list[tuple[dict, dict | None, dict]] = [
            ({}, None, {}),
            ({"incident": "DISK_FULL"}, None, {"incident": "DISK_FULL", "at": "download"}),
            ({"incident": "DISK_FULL"}, {"incident": "NOPE", "at": "import"}, {}),
            (
                {},
                {"incident": "HTTP_429", "at": "import"},
                {"incident": "HTTP_429", "at": "import"},
            ),
            (
                {},
                {"retry": 9, "aof": True, "switch": "yes", "fail": "nowhere"},
                {"retry": 3, "aof": True},
            ),
        ]
        for world, member, expected in cases:
            with self.subTest(world=world, member=member):
                control = {} if member is None else {"collect": member}
                self.assertEqual(job_options(world, control), expected)


class HoldUntilTest(unittest.TestCase):
    def test_a_held_job_goes_to_a_stage_or_a_state(self):
        # (stage, state of the job, until, reached)
        cases = [
            ("validate", "validating", "aof", False),
            ("aof", "downloading", "aof", True),
            ("aof", "downloading", "verify_map", False),
            ("download", "downloading", "retry_wait", False),
            ("download", "retry_wait", "retry_wait", True),
            ("download", "needs_user", "paused", False),
            ("download", "paused", "paused", True),
        ]
        for stage, state, until, reached in cases:
            with self.subTest(stage=stage, state=state, until=until):
                job = {"stage": stage, "state": state}
                ctx: Any = SimpleNamespace(
                    live=SimpleNamespace(job=job), events=SimpleNamespace(lock=threading.RLock())
                )
                runner = ScriptRunner(ctx, lambda ctx: iter(()), DEFAULT_TICK)
                self.assertIs(runner.reached(until), reached)


class TextKeyTest(unittest.TestCase):
    """Every text the collections name is a key of the page's string tables."""

    WEB_TABLES = Path(__file__).resolve().parents[2] / "web" / "src" / "i18n" / "tables" / "en"
    KEY_AREAS = ("activity.", "error.", "incident.", "remedy.", "recheck_failed.", "action.")

    def english_keys(self) -> set:
        keys = set()
        for table in self.WEB_TABLES.glob("*.ts"):
            keys.update(
                re.findall(r'^\s*"([A-Za-z0-9_.]+)":', table.read_text(encoding="utf-8"), re.M)
            )
        return keys

    def test_keys_named_by_the_worker_exist(self):
        keys = self.english_keys()
        sources = sorted(Path(collection.__path__[0]).glob("*.py"))
        for module in (incidents, collect_state, collect_methods):
            assert module.__file__ is not None
            sources.append(Path(module.__file__))
        named = set()
        for source in sources:
            for node in ast.walk(ast.parse(source.read_text(encoding="utf-8"))):
                text = node.value if isinstance(node, ast.Constant) else None
                if (
                    isinstance(text, str)
                    and text.startswith(self.KEY_AREAS)
                    and not text.endswith(".")
                ):
                    if re.fullmatch(r"[a-z_]+\.[A-Za-z_.]+", text):
                        named.add(text)
        self.assertIn("activity.job_finished_issues", named)
        self.assertEqual(sorted(named - keys), [])

    def test_incidents_have_their_texts_and_known_actions(self):
        keys = self.english_keys()
        without_steps = {"TOURNAMENT_RUNNING", "HTTP_429", "HTTP_429_HOLD", "NO_PROGRESS"}
        for code, incident in incidents.INCIDENTS.items():
            with self.subTest(code=code):
                self.assertIn("incident." + code, keys)
                self.assertEqual("remedy." + code + ".1" in keys, code not in without_steps)
                recheck = incidents.recheck_failed_key(incident)
                self.assertTrue(recheck is None or recheck in keys)
                unknown = [a for a in incident.actions if "action." + a not in keys]
                self.assertEqual(unknown, ["report_site_change"] if code == "SITE_CHANGED" else [])


class JobFilesTest(unittest.TestCase):
    def test_damaged_files_are_skipped(self):
        with tempfile.TemporaryDirectory() as tmp:
            files = JobFiles(Path(tmp))
            job = {"job_id": "job-1", "params": {"started_at": "x"}, "counters": {}}
            files.save(SavedJob(job, "acc", 4, {"found": 1}, {}))
            (Path(tmp) / "job-2.json").write_text("{not json")
            (Path(tmp) / "job-3.json").write_text('{"job": {"job_id": "job-4"}, "step": 1}')
            with contextlib.redirect_stderr(io.StringIO()) as log:
                loaded = files.load_all()
            self.assertEqual(
                [(s.job["job_id"], s.step, s.account_id) for s in loaded], [("job-1", 4, "acc")]
            )
            self.assertIn("job-2.json", log.getvalue())
            with self.assertRaises(ValueError):
                files.remove("../escape")


class MethodErrorShapeTest(unittest.TestCase):
    def test_window_refusal_is_a_bad_dates_error(self):
        with self.assertRaises(MethodError) as caught:
            window("range", {"from": "2026-02-30", "to": "2026-03-01"}, {}, date(2026, 3, 11))
        self.assertEqual(caught.exception.record()["error_code"], "BAD_DATES")


if __name__ == "__main__":
    unittest.main()
