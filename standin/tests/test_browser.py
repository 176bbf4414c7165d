"""The browser methods on the simulated browser, stepped by the test."""

import json
import tempfile
import threading
import unittest
from datetime import datetime, timezone
from pathlib import Path

from typing import Any

from tfworker import storage
from tfworker.context import Context
from tfworker.control import ControlFile, control_path
from tfworker.demo import scenarios
from tfworker.demo.browser_lab import BrowserLab
from tfworker.events import EventSink, SeqStore
from tfworker.live import LiveState
from tfworker.methods import browser
from tfworker.protocol import MethodError
from tfworker.settings_store import SettingsStore

from .support import WorkerTestCase


class RecordingWriter:
    """Keeps the lines the worker would print."""

    def __init__(self):
        self.lock = threading.RLock()
        self.sent: list[dict] = []

    def write_line(self, data: bytes) -> bool:
        self.sent.append(json.loads(data))
        return True

    def send(self, message: dict) -> bool:
        self.sent.append(message)
        return True


class BrowserLabTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self._tmp.cleanup)
        self.root = Path(self._tmp.name)

    def start(
        self, scenario: str, control: dict | None = None, environ: dict | None = None
    ) -> Context:
        if control is not None:
            self.set_control(control)
        world = scenarios.build(scenario, datetime.now(timezone.utc))
        self.writer: Any = RecordingWriter()
        ctx = Context(
            data_root=self.root,
            scenario=scenario,
            world=world,
            settings=SettingsStore(self.root / "settings.json", world.settings_overrides),
            events=EventSink(self.writer, SeqStore(self.root / "state.json")),
            live=LiveState.from_world(world),
            control=ControlFile(control_path(self.root)),
        )
        # No pacer: the test takes every step itself.
        ctx.browser = browser.BrowserDriver(BrowserLab(ctx, environ or {}), lambda: None)
        return ctx

    def set_control(self, members: dict) -> None:
        storage.write_json_atomic(control_path(self.root), members)

    def step(self, ctx: Context, times: int = 1) -> None:
        for _ in range(times):
            self.assertTrue(ctx.browser.lab.step(), "no step was waiting")

    def checks(self, ctx: Context) -> dict:
        answer = browser.preflight(ctx, {})
        return {item["id"]: (item["status"], item.get("code")) for item in answer["items"]}

    def events(self) -> list[dict]:
        return [m for m in self.writer.sent if m.get("type") == "event"]

    def test_safari_from_closed_to_a_new_account(self):
        ctx = self.start("first_run")
        answer = browser.preflight(ctx, {})
        self.assertEqual(
            (answer["browser"], answer["ready"], answer["busy"]), ("safari", False, False)
        )
        self.assertEqual(
            [(item["id"], item["status"], item.get("code")) for item in answer["items"]],
            [
                ("safari_running", "fail", "SAFARI_NOT_RUNNING"),
                ("automation", "unknown", None),
                ("pokercraft_tab", "unknown", None),
                ("safari_js", "unknown", None),
                ("logged_in", "unknown", None),
                ("accessibility", "ok", None),
                ("downloads", "unknown", None),
            ],
        )

        browser.open_login(ctx, {})
        opened = self.events()[-1]
        self.assertEqual(opened["event_code"], "browser_opened")
        self.assertEqual(opened["message_key"], "activity.browser_opened")
        self.assertTrue(opened["activity"])
        self.assertEqual(opened["browser"]["status"], "waiting_login")
        self.assertEqual(self.checks(ctx)["logged_in"], ("fail", "AUTH_REQUIRED"))
        self.assertEqual(self.checks(ctx)["pokercraft_tab"], ("ok", None))

        steps = []
        while ctx.browser.lab.flowing:
            self.step(ctx)
            state = ctx.live.browser
            steps.append((state["status"], state.get("step"), state.get("step_args")))
        self.assertEqual(
            steps,
            [
                ("identifying", "start", {}),
                ("identifying", "find_session", {"days": 45}),
                ("identifying", "open_session", {"tournament": "Bounty Hunters $5.40"}),
                ("identifying", "capture_hand", {"hand": "RC2281940357"}),
                ("connected", None, None),
            ],
        )
        registered = self.events()[-1]
        self.assertEqual(registered["event_code"], "account_registered")
        self.assertEqual(registered["message_args"], {"nickname": "LotusPond", "brand": "NATURAL8"})
        self.assertEqual(registered["account"]["account_id"], "natural8-lotuspond")
        self.assertTrue(registered["account"]["active"])
        self.assertEqual(ctx.live.active_account_id, "natural8-lotuspond")
        # Every change was announced, numbered one after another.
        self.assertEqual([e["seq"] for e in self.events()], list(range(1, len(self.events()) + 1)))

        answer = browser.preflight(ctx, {})
        self.assertTrue(answer["ready"])
        logged_in = next(item for item in answer["items"] if item["id"] == "logged_in")
        self.assertEqual(logged_in, {"id": "logged_in", "status": "ok", "nickname": "LotusPond"})

    def test_safari_settings_fail_until_the_user_turns_them_on(self):
        ctx = self.start(
            "connected",
            control={"browser": {"denied": ["automation", "safari_js", "accessibility"]}},
        )
        self.assertEqual(
            self.checks(ctx),
            {
                "safari_running": ("ok", None),
                "automation": ("fail", "AUTOMATION_DENIED"),
                "pokercraft_tab": ("unknown", None),
                "safari_js": ("unknown", None),
                "logged_in": ("unknown", None),
                "accessibility": ("fail", "ACCESSIBILITY_DENIED"),
                "downloads": ("ok", None),
            },
        )
        self.set_control({"browser": {"denied": ["safari_js"]}})
        checks = self.checks(ctx)
        self.assertEqual(checks["automation"], ("ok", None))
        self.assertEqual(checks["safari_js"], ("fail", "SAFARI_JS_DISABLED"))
        self.assertEqual(checks["accessibility"], ("ok", None))
        self.set_control({})
        self.assertTrue(browser.preflight(ctx, {})["ready"])

    def test_options_from_the_environment_yield_to_the_control_file(self):
        ctx = self.start(
            "connected",
            control={"browser": {"denied": []}},
            environ={"TFW_BROWSER": '{"denied": ["accessibility"], "kind": "chrome"}'},
        )
        answer = browser.preflight(ctx, {})
        self.assertEqual(answer["browser"], "chrome")
        self.assertNotIn("accessibility", [item["id"] for item in answer["items"]])

    def test_chrome_checks(self):
        cases: list[tuple[dict, dict]] = [
            (
                {"extension": "missing"},
                {
                    "chrome_extension": ("fail", "EXTENSION_MISSING"),
                    "site_reachable": ("unknown", None),
                },
            ),
            (
                {"extension": "outdated"},
                {
                    "chrome_extension": ("fail", "EXTENSION_OUTDATED"),
                    "pokercraft_tab": ("unknown", None),
                },
            ),
            (
                {"extension": "running", "unreachable": True},
                {"site_reachable": ("fail", "SITE_UNREACHABLE")},
            ),
            ({"extension": "running"}, {"site_reachable": ("ok", None), "logged_in": ("ok", None)}),
        ]
        for options, expected in cases:
            with self.subTest(options=options):
                ctx = self.start("connected", control={"browser": {"kind": "chrome", **options}})
                checks = self.checks(ctx)
                self.assertEqual(
                    list(checks),
                    [
                        "chrome_extension",
                        "site_reachable",
                        "pokercraft_tab",
                        "logged_in",
                        "downloads",
                    ],
                )
                for check_id, outcome in expected.items():
                    self.assertEqual(checks[check_id], outcome)

    def test_the_browser_setting_chooses_chrome(self):
        ctx = self.start("connected")
        ctx.settings.apply({"browser": "chrome"})
        self.assertEqual(browser.preflight(ctx, {})["browser"], "chrome")

    def test_a_failed_identification_and_its_retry(self):
        ctx = self.start("first_run", control={"browser": {"identify": "fail_once"}})
        with self.assertRaises(MethodError) as caught:
            browser.identify(ctx, {})
        self.assertEqual(caught.exception.record()["error_code"], "NOT_SIGNED_IN")
        self.assertEqual(caught.exception.record()["message_key"], "error.login_first")

        browser.open_login(ctx, {})
        self.step(ctx, 5)
        self.assertFalse(ctx.browser.lab.flowing)
        state = ctx.live.browser
        self.assertEqual(
            (state["status"], state["code"], state["nickname"]),
            ("identity_failed", "IDENTITY_UNAVAILABLE", "LotusPond"),
        )
        self.assertEqual(self.events()[-1]["event_code"], "identity_failed")
        self.assertEqual(ctx.live.accounts, [])

        browser.identify(ctx, {})
        self.assertEqual(
            (ctx.live.browser["status"], ctx.live.browser["step"]), ("identifying", "start")
        )
        self.assertNotIn("code", ctx.live.browser)
        while ctx.browser.lab.flowing:
            self.step(ctx)
        self.assertEqual(ctx.live.browser["status"], "connected")
        self.assertEqual([a["nickname"] for a in ctx.live.accounts], ["LotusPond"])

    def test_a_known_account_connects_without_identification(self):
        ctx = self.start("connected")
        known = len(ctx.live.accounts)
        ctx.live.browser.update(status="login_expired")
        browser.open_login(ctx, {})
        self.assertEqual(ctx.live.browser["status"], "waiting_login")
        self.step(ctx)
        self.assertFalse(ctx.browser.lab.flowing)
        self.assertEqual(ctx.live.browser["status"], "connected")
        detected = self.events()[-1]
        self.assertEqual(detected["event_code"], "account_detected")
        self.assertEqual(detected["message_key"], "activity.account_detected")
        self.assertEqual(len(ctx.live.accounts), known)

    def test_the_closed_browser_scenario_opens_and_connects_its_account(self):
        ctx = self.start("browser_closed")
        self.assertEqual(self.checks(ctx)["safari_running"], ("fail", "SAFARI_NOT_RUNNING"))
        browser.open_login(ctx, {})
        self.assertEqual(self.checks(ctx)["logged_in"], ("fail", "AUTH_REQUIRED"))
        self.step(ctx)
        self.assertEqual(self.events()[-1]["event_code"], "account_detected")
        self.assertTrue(browser.preflight(ctx, {})["ready"])

    def test_opening_a_browser_that_is_logged_in_changes_nothing(self):
        ctx = self.start("connected")
        browser.open_login(ctx, {})
        self.assertEqual(self.events(), [])
        self.assertFalse(ctx.browser.lab.flowing)

    def test_the_login_shows_once_the_page_can_be_read(self):
        ctx = self.start("first_run", control={"browser": {"denied": ["safari_js"]}})
        browser.open_login(ctx, {})
        self.step(ctx, 3)
        self.assertEqual(ctx.live.browser["status"], "waiting_login")
        self.assertEqual(self.checks(ctx)["safari_js"], ("fail", "SAFARI_JS_DISABLED"))
        self.set_control({})
        self.step(ctx)
        self.assertEqual(
            (ctx.live.browser["status"], ctx.live.browser["step"]), ("identifying", "start")
        )

    def test_a_user_who_does_not_log_in_leaves_the_page_waiting(self):
        ctx = self.start("first_run", control={"browser": {"login": "never"}})
        browser.open_login(ctx, {})
        self.step(ctx)
        self.assertFalse(ctx.browser.lab.flowing)
        self.assertEqual(ctx.live.browser["status"], "waiting_login")

    def test_a_running_job_keeps_the_browser_busy_with_the_last_check(self):
        ctx = self.start("connected", control={"browser": {"denied": ["accessibility"]}})
        ctx.live.job = {"job_id": "job-1", "state": "needs_user"}
        first = browser.preflight(ctx, {})
        self.assertFalse(first["busy"])
        ctx.live.job["state"] = "downloading"
        self.set_control({})
        busy = browser.preflight(ctx, {})
        self.assertTrue(busy["busy"])
        self.assertEqual(busy["items"], first["items"])


class BrowserMethodsInWorkerTest(WorkerTestCase, unittest.TestCase):
    def test_the_worker_answers_the_browser_methods(self):
        worker = self.start_worker({"TFW_SCENARIO": "first_run"})
        answer = worker.call("browser.preflight")
        self.assertTrue(answer["ok"], answer)
        first_check = answer["result"]["items"][0]
        self.assertEqual(
            first_check, {"id": "safari_running", "status": "fail", "code": "SAFARI_NOT_RUNNING"}
        )
        refused = worker.call("browser.identify")
        self.assertEqual(refused["error"]["error_code"], "NOT_SIGNED_IN")
        opened = worker.call("browser.open_login")
        self.assertEqual((opened["ok"], opened["result"]), (True, None))
        # The event is written before the answer.
        event = next(m for m in worker.seen if m.get("event_code") == "browser_opened")
        self.assertEqual(event["browser"]["status"], "waiting_login")
        self.assertEqual(worker.close(), 0)

    def test_the_chrome_extension_folder_is_known_and_there(self):
        # Chrome with the extension missing: the page offers to open this folder.
        self.write_control({"browser": {"kind": "chrome", "extension": "missing"}})
        worker = self.start_worker({"TFW_SCENARIO": "connected"})
        failed = worker.call("browser.preflight")["result"]["items"][0]
        self.assertEqual((failed["id"], failed["code"]), ("chrome_extension", "EXTENSION_MISSING"))
        folder = Path(worker.call("app.snapshot")["result"]["chrome"]["dir"])
        self.assertTrue(folder.is_dir(), folder)
        self.assertTrue(folder.is_relative_to(self.data_root), folder)
        self.assertTrue(any(folder.iterdir()), "the folder tells what it stands for")
        self.assertEqual(worker.close(), 0)

    def test_the_worker_paces_the_login_and_identification_by_itself(self):
        worker = self.start_worker({"TFW_SCENARIO": "first_run", "TFW_TICK_SECONDS": "0.05"})
        self.assertTrue(worker.call("browser.open_login")["ok"])
        registered = worker.next_message(lambda m: m.get("event_code") == "account_registered")
        steps = [
            m["browser"].get("step")
            for m in worker.seen
            if m.get("event_code") == "browser_changed"
        ]
        self.assertEqual(steps, ["start", "find_session", "open_session", "capture_hand"])
        self.assertEqual(registered["browser"]["status"], "connected")
        snapshot = worker.call("app.snapshot")["result"]
        self.assertEqual(snapshot["account"]["nickname"], "LotusPond")
        self.assertTrue(worker.call("browser.preflight")["result"]["ready"])
        self.assertEqual(worker.close(), 0)


if __name__ == "__main__":
    unittest.main()
