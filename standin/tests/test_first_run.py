"""A first start as onboarding walks it: the page polls the browser checklist,
asks the worker to open PokerCraft, the user logs in and is identified (each
step taken by the test), and leaving onboarding records `onboarded`."""

import tempfile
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
from tfworker.methods import app, browser, settings
from tfworker.settings_store import SettingsStore

from .test_browser import RecordingWriter


class FirstRunTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self._tmp.cleanup)
        self.root = Path(self._tmp.name)
        self.settings_path = self.root / "settings.json"

    def start(self, control: dict | None = None) -> Context:
        if control is not None:
            storage.write_json_atomic(control_path(self.root), control)
        world = scenarios.build("first_run", datetime.now(timezone.utc))
        self.writer: Any = RecordingWriter()
        ctx = Context(
            data_root=self.root,
            scenario="first_run",
            world=world,
            settings=SettingsStore(self.settings_path, world.settings_overrides),
            events=EventSink(self.writer, SeqStore(self.root / "state.json")),
            live=LiveState.from_world(world),
            control=ControlFile(control_path(self.root)),
        )
        # No pacer: the test takes every step of the login itself.
        ctx.browser = browser.BrowserDriver(BrowserLab(ctx, {}), lambda: None)
        return ctx

    def events(self, code: str) -> list[dict]:
        return [
            m for m in self.writer.sent if m.get("type") == "event" and m.get("event_code") == code
        ]

    def item(self, ctx: Context, check_id: str) -> dict:
        return next(item for item in browser.preflight(ctx, {})["items"] if item["id"] == check_id)

    def test_from_welcome_to_connected_and_onboarded(self):
        ctx = self.start()
        first = app.snapshot(ctx, {})
        self.assertFalse(first["settings"]["onboarded"])
        self.assertEqual(
            (first["browser"]["status"], first["account"], first["accounts"]), ("closed", None, [])
        )
        # Welcome: the checklist says Safari is not open yet, however often the page asks.
        for _ in range(3):
            self.assertEqual(self.item(ctx, "safari_running")["code"], "SAFARI_NOT_RUNNING")
        self.assertEqual(ctx.live.browser["status"], "closed")

        # "Connect PokerCraft": waiting for the login, which the checklist's polls do not hurry.
        browser.open_login(ctx, {})
        self.assertEqual(ctx.live.browser["status"], "waiting_login")
        self.assertIsNotNone(ctx.live.browser.get("since"))
        for _ in range(3):
            self.assertEqual(
                self.item(ctx, "logged_in"),
                {"id": "logged_in", "status": "fail", "code": "AUTH_REQUIRED"},
            )
        self.assertEqual(ctx.live.browser["status"], "waiting_login")
        # "I've opened PokerCraft — check" while waiting keeps the one login under way.
        browser.open_login(ctx, {})
        self.assertEqual(len(self.events("browser_opened")), 1)

        statuses = []
        while ctx.browser.lab.step():
            statuses.append(ctx.live.browser["status"])
        self.assertEqual(statuses, ["identifying"] * 4 + ["connected"])
        connected = app.snapshot(ctx, {})
        self.assertEqual(
            (connected["account"]["nickname"], connected["account"]["brand"]),
            ("LotusPond", "NATURAL8"),
        )
        self.assertTrue(browser.preflight(ctx, {})["ready"])
        # Still not onboarded until the user leaves the screen.
        self.assertFalse(connected["settings"]["onboarded"])

        record = settings.set_settings(ctx, {"patch": {"onboarded": True}})
        self.assertTrue(record["onboarded"])
        changed = self.events("settings_changed")
        self.assertEqual(len(changed), 1)
        self.assertTrue(changed[0]["settings"]["onboarded"])
        self.assertTrue(app.snapshot(ctx, {})["settings"]["onboarded"])
        # The same patch again changes nothing and says nothing.
        settings.set_settings(ctx, {"patch": {"onboarded": True}})
        self.assertEqual(len(self.events("settings_changed")), 1)

        # The next start of the worker finds the user onboarded, although the scenario starts not
        # onboarded.
        self.assertTrue(self.start().settings.record["onboarded"])

    def test_leaving_with_zip_files_records_onboarded_without_opening_the_browser(self):
        ctx = self.start()
        settings.set_settings(ctx, {"patch": {"onboarded": True}})
        after = app.snapshot(ctx, {})
        self.assertTrue(after["settings"]["onboarded"])
        self.assertEqual(after["browser"]["status"], "closed")
        self.assertFalse(ctx.browser.lab.flowing)

    def test_chrome_first_run_waits_for_the_extension(self):
        ctx = self.start({"browser": {"kind": "chrome", "extension": "missing"}})
        answer = browser.preflight(ctx, {})
        self.assertEqual(answer["browser"], "chrome")
        self.assertEqual(
            self.item(ctx, "chrome_extension"),
            {"id": "chrome_extension", "status": "fail", "code": "EXTENSION_MISSING"},
        )
        # Opening PokerCraft before the extension runs leaves the login unseen.
        browser.open_login(ctx, {})
        ctx.browser.lab.step()
        self.assertEqual(ctx.live.browser["status"], "waiting_login")

        # The user installs the extension: the next poll sees it, and the login shows.
        storage.write_json_atomic(
            control_path(self.root), {"browser": {"kind": "chrome", "extension": "running"}}
        )
        self.assertEqual(self.item(ctx, "chrome_extension")["status"], "ok")
        while ctx.browser.lab.step():
            pass
        self.assertEqual(
            (ctx.live.browser["status"], ctx.live.browser["kind"]), ("connected", "chrome")
        )
        active = ctx.live.account(ctx.live.active_account_id)
        self.assertEqual(active and active["nickname"], "LotusPond")


if __name__ == "__main__":
    unittest.main()
