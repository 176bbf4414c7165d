import contextlib
import io
import threading
import unittest
from types import SimpleNamespace

from typing import Any

from tfworker.control import control_path
from tfworker.demo.jobs import STAGE_ORDER
from tfworker.runner import DEFAULT_TICK, ScriptRunner, tick_seconds

from .support import WorkerTestCase

FAST = {"TFW_TICK_SECONDS": "0.05"}

# (scenario, check of its first snapshot)
FIRST_SNAPSHOTS = [
    (
        "collecting",
        lambda s: s["job"]["state"] == "discovering"
        and s["job"]["timeline"]["discover"] == "active",
    ),
    (
        "needs_user",
        lambda s: s["job"]["state"] == "downloading" and s["job"]["counters"]["archives_done"] == 2,
    ),
    (
        "paused",
        lambda s: s["job"]["state"] == "paused"
        and s["job"]["stage"] == "import"
        and s["resumable"] == [],
    ),
    (
        "interrupted",
        lambda s: s["job"]["state"] == "interrupted"
        and s["resumable"][0]["job_id"] == s["job"]["job_id"],
    ),
    ("analysis_building", lambda s: s["analysis_building"] is not None and s["job"] is None),
    (
        "outdated",
        lambda s: s["app_outdated"] == {"current": "2026.1028.3", "newest": "2026.1104.1"},
    ),
    (
        "connected",
        lambda s: s["job"] is None and s["app_outdated"] is None and s["analysis_building"] is None,
    ),
]


class FrameScenarioTest(WorkerTestCase, unittest.TestCase):
    def events(self, worker):
        return [m for m in worker.seen if m["type"] == "event"]

    def test_first_snapshot_of_each_scenario(self):
        self.write_control({"hold": True})
        for name, check in FIRST_SNAPSHOTS:
            with self.subTest(scenario=name):
                worker = self.start_worker({"TFW_SCENARIO": name})
                snap = worker.call("app.snapshot")["result"]
                self.assertEqual(snap["scenario"], name)
                self.assertTrue(check(snap), snap)
                self.assertEqual(worker.close(), 0)

    def test_collecting_runs_every_stage_and_finishes(self):
        worker = self.start_worker({"TFW_SCENARIO": "collecting", **FAST})
        start = worker.call("app.snapshot")["result"]
        hands_before = start["accounts"][0]["coverage"]["hands"]
        finished = worker.next_message(lambda m: m.get("event_code") == "job_finished")
        events = self.events(worker)
        self.assertEqual(
            [e["seq"] for e in events], list(range(start["seq"] + 1, finished["seq"] + 1))
        )

        stages = []
        for event in events:
            job = event.get("job")
            if job and job["state"] != "completed" and job["stage"] not in stages:
                stages.append(job["stage"])
        self.assertEqual(stages, list(STAGE_ORDER))
        foreground = [("foreground" in e["browser"]) for e in events if "browser" in e]
        self.assertEqual(foreground, [True, False])
        building = [
            e["analysis_building"] for e in events if e["event_code"] == "analysis_building"
        ]
        self.assertEqual([value is None for value in building], [False, True])

        self.assertEqual(finished["message_key"], "activity.job_finished")
        self.assertTrue(finished["activity"])
        self.assertEqual(finished["job_id"], start["job"]["job_id"])
        end = worker.call("app.snapshot")["result"]
        self.assertEqual(end["seq"], finished["seq"])
        self.assertEqual(end["job"]["state"], "completed")
        self.assertEqual(set(end["job"]["timeline"].values()), {"done"})
        self.assertEqual(
            end["accounts"][0]["coverage"]["hands"],
            hands_before + finished["message_args"]["hands"],
        )
        self.assertEqual(end["analysis"]["status"], "verified")
        self.assertGreater(end["analysis"]["built_at"], start["analysis"]["built_at"])
        self.assertIsNone(end["analysis_building"])
        self.assertIn("job_finished", [e["event_code"] for e in end["activity"]])
        self.assertEqual(worker.close(), 0)

    def test_needs_user_stops_with_an_issue(self):
        worker = self.start_worker({"TFW_SCENARIO": "needs_user", **FAST})
        event = worker.next_message(lambda m: m.get("event_code") == "job_needs_user")
        issue = event["job"]["issue"]
        self.assertEqual(event["job"]["state"], "needs_user")
        self.assertEqual(issue["error_code"], "AUTH_REQUIRED")
        self.assertEqual(issue["message_key"], "incident.AUTH_REQUIRED")
        self.assertEqual(issue["remedy_key"], "remedy.AUTH_REQUIRED")
        self.assertTrue(issue["incident_id"])
        self.assertEqual(event["browser"]["status"], "login_expired")
        self.assertEqual(worker.call("app.snapshot")["result"]["job"], event["job"])
        self.assertEqual(worker.close(), 0)

    def test_slow_start_refuses_the_first_two_snapshots(self):
        worker = self.start_worker({"TFW_SCENARIO": "slow_start"})
        answers = [worker.call("app.snapshot") for _ in range(3)]
        self.assertEqual([a["ok"] for a in answers], [False, False, True])
        self.assertEqual(
            answers[0]["error"],
            {
                "error_code": "INTERNAL",
                "message_key": "error.internal",
                "message_args": {"kind": "store_opening"},
            },
        )
        self.assertEqual(worker.close(), 0)

    def test_telemetry_report(self):
        worker = self.start_worker()
        cases: list[tuple[dict, str | None]] = [
            ({"code": "UI_PAGE_CRASH", "detail": "TypeError: x\n  at Screen\nroute=#/hands"}, None),
            ({"code": "UI_ERROR"}, None),
            ({"code": "ui_error", "detail": ""}, "code"),
            ({"code": "X" * 49, "detail": ""}, "code"),
            ({"detail": "no code"}, "code"),
            ({"code": "UI_ERROR", "detail": 7}, "detail"),
        ]
        for params, refused in cases:
            with self.subTest(params=params):
                answer = worker.call("telemetry.report", params)
                if refused is None:
                    self.assertEqual(answer["ok"], True)
                    self.assertIsNone(answer["result"])
                else:
                    self.assertEqual(answer["error"]["message_args"], {"detail": refused})
        self.assertEqual(worker.close(), 0)
        log = worker.stderr_text()
        self.assertIn(
            "page reported UI_PAGE_CRASH: TypeError: x\\n  at Screen\\nroute=#/hands\n", log
        )


class HoldTest(WorkerTestCase, unittest.TestCase):
    """The control file holds a scenario's script and lets it go stage by stage."""

    def job_of_last_event(self, worker):
        return [m["job"] for m in worker.seen if m["type"] == "event" and "job" in m][-1]

    def test_held_collection_goes_as_far_as_it_is_told(self):
        # A fast pace: a script that ignored the hold would run away at once.
        self.write_control({"scenario": "collecting", "hold": True})
        worker = self.start_worker(FAST)
        start = worker.call("app.snapshot")["result"]
        self.assertEqual(start["job"]["stage"], "discover")

        # (until, stage the job waits in, check of the snapshot taken there)
        stops = [
            (
                "download",
                "download",
                lambda s: "foreground" in s["browser"]
                and s["job"]["counters"]["archives_done"] == 0,
            ),
            ("validate", "validate", lambda s: "foreground" not in s["browser"]),
            ("verify_map", "verify_map", lambda s: s["job"]["counters"]["hands_scoped"] > 0),
            ("import", "import", lambda s: s["job"]["state"] == "importing"),
            ("audit", "audit", lambda s: s["job"]["state"] == "auditing"),
            ("analysis", "analysis", lambda s: s["analysis_building"] is not None),
        ]
        for until, stage, check in stops:
            with self.subTest(until=until):
                self.write_control({"scenario": "collecting", "hold": True, "until": until})
                worker.next_message(lambda m: (m.get("job") or {}).get("stage") == stage)
                snap = worker.call("app.snapshot")["result"]
                self.assertEqual(snap["job"]["stage"], stage)
                self.assertEqual(snap["job"], self.job_of_last_event(worker))
                self.assertTrue(check(snap), snap)

        self.write_control({"scenario": "collecting", "hold": True, "until": "end"})
        finished = worker.next_message(lambda m: m.get("event_code") == "job_finished")
        self.assertEqual(finished["job"]["state"], "completed")
        self.assertEqual(worker.close(), 0)

    def test_released_script_goes_on_at_its_pace(self):
        self.write_control({"scenario": "needs_user", "hold": True})
        worker = self.start_worker(FAST)
        self.assertEqual(worker.call("app.snapshot")["result"]["job"]["state"], "downloading")
        self.write_control({"scenario": "needs_user"})
        event = worker.next_message(lambda m: m.get("event_code") == "job_needs_user")
        self.assertEqual(event["job"]["counters"]["archives_done"], 4)
        self.assertEqual(worker.close(), 0)

    def test_held_slow_start_keeps_refusing_snapshots_until_released(self):
        self.write_control({"hold": True})
        worker = self.start_worker({"TFW_SCENARIO": "slow_start"})
        refused = [worker.call("app.snapshot") for _ in range(4)]
        self.assertEqual([a["ok"] for a in refused], [False] * 4)
        self.write_control({})
        self.assertTrue(worker.call("app.snapshot")["ok"])
        self.assertEqual(worker.close(), 0)

    def test_damaged_control_file_holds_nothing(self):
        for text in ("{not json", '["hold"]', '{"hold": "yes"}', '{"hold": 1}'):
            with self.subTest(control=text):
                path = control_path(self.data_root)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
                worker = self.start_worker({"TFW_SCENARIO": "needs_user", **FAST})
                worker.next_message(lambda m: m.get("event_code") == "job_needs_user")
                self.assertEqual(worker.close(), 0)


class ReachedTest(unittest.TestCase):
    def test_how_far_a_held_job_may_go(self):
        # (stage of the job, until, reached)
        cases = [
            ("discover", "download", False),
            ("download", "download", True),
            ("validate", "download", True),
            ("import", "analysis", False),
            ("analysis", "end", False),
            (None, "download", True),  # no job: nothing to run for
            ("download", "nowhere", True),  # an unknown stage holds the job where it is
        ]
        for stage, until, reached in cases:
            with self.subTest(stage=stage, until=until):
                job = None if stage is None else {"stage": stage}
                ctx: Any = SimpleNamespace(
                    live=SimpleNamespace(job=job), events=SimpleNamespace(lock=threading.RLock())
                )
                runner = ScriptRunner(ctx, lambda ctx: iter(()), DEFAULT_TICK)
                self.assertIs(runner.reached(until), reached)


class StartTest(WorkerTestCase, unittest.TestCase):
    def test_makes_the_shared_folders_of_the_data_root(self):
        worker = self.start_worker()
        self.assertTrue(worker.call("app.snapshot")["ok"])
        for folder in (
            "originals",
            "logs",
            "cloud/notes-out",
            "cloud/backup-out",
            "cloud/notes-in",
            "cloud/restore-in",
        ):
            with self.subTest(folder=folder):
                self.assertTrue((self.data_root / folder).is_dir())
        self.assertEqual(worker.close(), 0)

    def test_existing_folders_are_kept_and_a_blocked_one_does_not_stop_the_worker(self):
        kept = self.data_root / "originals" / "a.zip"
        kept.parent.mkdir(parents=True)
        kept.write_bytes(b"PK")
        (self.data_root / "cloud").write_text("a file where a folder belongs")
        worker = self.start_worker()
        self.assertTrue(worker.call("app.snapshot")["ok"])
        self.assertEqual(worker.close(), 0)
        self.assertEqual(kept.read_bytes(), b"PK")
        self.assertIn("cannot create", worker.stderr_text())

    def test_fake_only_when_run_by_the_development_bridge(self):
        # (environment, fake)
        cases: list[tuple[dict, bool]] = [
            ({}, False),
            ({"TFW_DEV_BRIDGE": "1"}, True),
            ({"TFW_DEV_BRIDGE": "0"}, False),
        ]
        for env, fake in cases:
            with self.subTest(env=env):
                worker = self.start_worker(env)
                self.assertIs(worker.call("app.snapshot")["result"]["fake"], fake)
                self.assertEqual(worker.close(), 0)


class TickTest(unittest.TestCase):
    def test_tick_seconds(self):
        cases: list[tuple[dict[str, str], float]] = [
            ({}, DEFAULT_TICK),
            ({"TFW_TICK_SECONDS": "0.25"}, 0.25),
            ({"TFW_TICK_SECONDS": "3600"}, 3600.0),
        ]
        cases += [
            ({"TFW_TICK_SECONDS": bad}, DEFAULT_TICK)
            for bad in ("0", "-1", "nan", "inf", "fast", "3601")
        ]
        for env, expected in cases:
            with self.subTest(env=env):
                with contextlib.redirect_stderr(io.StringIO()):
                    self.assertEqual(tick_seconds(env), expected)


if __name__ == "__main__":
    unittest.main()
