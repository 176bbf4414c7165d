import contextlib
import io
import json
import tempfile
import unittest
from pathlib import Path

from tfworker.protocol import MethodError
from tfworker.settings_store import DEFAULTS, SettingsStore, validate_patch

from .support import WorkerTestCase

ACCEPTED = [
    {},
    {"language": "system"},
    {"language": "en"},
    {"language": "vi"},
    {"theme": "system"},
    {"theme": "light"},
    {"theme": "dark"},
    {"timezone": "system"},
    {"timezone": "UTC"},
    {"timezone": "Asia/Ho_Chi_Minh"},
    {"browser": "auto"},
    {"browser": "safari"},
    {"browser": "chrome"},
    {"close_action": "pause_quit"},
    {"close_action": "menu_bar"},
    {"analysis_policy": "all"},
    {"analysis_policy": "identified_only"},
    {"notify": True},
    {"telemetry": False},
    {"onboarded": True},
    {"language": "vi", "theme": "dark", "notify": False},
]

# (patch, error_code, field named in the error)
REFUSED = [
    ({"language": "fr"}, "BAD_SETTING", "language"),
    ({"language": "EN"}, "BAD_SETTING", "language"),
    ({"theme": None}, "BAD_SETTING", "theme"),
    ({"timezone": "Mars/Olympus"}, "BAD_SETTING", "timezone"),
    ({"timezone": "../../etc/passwd"}, "BAD_SETTING", "timezone"),
    ({"timezone": "/usr/share/zoneinfo/UTC"}, "BAD_SETTING", "timezone"),
    ({"timezone": ""}, "BAD_SETTING", "timezone"),
    ({"timezone": 7}, "BAD_SETTING", "timezone"),
    ({"browser": "firefox"}, "BAD_SETTING", "browser"),
    ({"close_action": "quit"}, "BAD_SETTING", "close_action"),
    ({"analysis_policy": "some"}, "BAD_SETTING", "analysis_policy"),
    ({"notify": 1}, "BAD_SETTING", "notify"),
    ({"telemetry": "true"}, "BAD_SETTING", "telemetry"),
    ({"onboarded": None}, "BAD_SETTING", "onboarded"),
    ({"font_size": 12}, "BAD_SETTING", "font_size"),
    ({"theme": "dark", "colour": "red"}, "BAD_SETTING", "colour"),
]


class ValidatePatchTest(unittest.TestCase):
    def test_accepted_patches(self):
        for patch in ACCEPTED:
            with self.subTest(patch=patch):
                self.assertEqual(validate_patch(patch), patch)

    def test_refused_patches(self):
        for patch, code, field in REFUSED:
            with self.subTest(patch=patch):
                with self.assertRaises(MethodError) as caught:
                    validate_patch(patch)
                self.assertEqual(caught.exception.error_code, code)
                self.assertEqual(caught.exception.message_key, "error.bad_setting")
                self.assertEqual(caught.exception.message_args, {"field": field})

    def test_patch_that_is_not_an_object(self):
        patches: list = [None, [], "theme=dark", 3]
        for patch in patches:
            with self.subTest(patch=patch):
                with self.assertRaises(MethodError) as caught:
                    validate_patch(patch)
                self.assertEqual(caught.exception.error_code, "BAD_REQUEST")


class SettingsStoreTest(unittest.TestCase):
    def setUp(self):
        quiet = contextlib.redirect_stderr(io.StringIO())
        quiet.__enter__()
        self.addCleanup(quiet.__exit__, None, None, None)
        self._tmp = tempfile.TemporaryDirectory()
        self.path = Path(self._tmp.name) / "nested" / "settings.json"

    def tearDown(self):
        self._tmp.cleanup()

    def test_refused_patch_changes_nothing(self):
        store = SettingsStore(self.path, {})
        with self.assertRaises(MethodError):
            store.apply({"theme": "dark", "language": "de"})
        self.assertEqual(store.record, DEFAULTS)
        self.assertFalse(self.path.exists())

    def test_whole_record_is_stored_and_read_back(self):
        store = SettingsStore(self.path, {"onboarded": True})
        record, changed = store.apply({"timezone": "Europe/Paris"})
        self.assertTrue(changed)
        self.assertEqual(record, {**DEFAULTS, "onboarded": True, "timezone": "Europe/Paris"})
        self.assertEqual(json.loads(self.path.read_text()), record)
        self.assertEqual([p.name for p in self.path.parent.iterdir()], ["settings.json"])
        self.assertEqual(SettingsStore(self.path, {}).record, record)

    def test_stored_record_is_read_leniently(self):
        self.path.parent.mkdir(parents=True)
        self.path.write_text(json.dumps({"theme": "dark", "language": "klingon", "extra": 1}))
        self.assertEqual(SettingsStore(self.path, {}).record, {**DEFAULTS, "theme": "dark"})
        self.path.write_text("{not json")
        self.assertEqual(SettingsStore(self.path, {}).record, DEFAULTS)


class SettingsMethodTest(WorkerTestCase, unittest.TestCase):
    def test_set_answers_whole_record_emits_event_and_persists(self):
        worker = self.start_worker({"TFW_SCENARIO": "first_run"})
        answer = worker.call("settings.set", {"patch": {"language": "vi", "onboarded": True}})
        self.assertTrue(answer["ok"])
        self.assertEqual(answer["result"], {**DEFAULTS, "language": "vi", "onboarded": True})
        events = [m for m in worker.seen if m["type"] == "event"]
        self.assertEqual([e["event_code"] for e in events], ["settings_changed"])
        self.assertEqual(events[0]["settings"], answer["result"])
        refused = worker.call("settings.set", {"patch": {"theme": "sepia"}})
        self.assertEqual(refused["error"]["error_code"], "BAD_SETTING")
        missing = worker.call("settings.set", {})
        self.assertEqual(missing["error"]["error_code"], "BAD_REQUEST")
        self.assertEqual(worker.close(), 0)

        again = self.start_worker({"TFW_SCENARIO": "first_run"})
        self.assertEqual(again.call("app.snapshot")["result"]["settings"], answer["result"])


if __name__ == "__main__":
    unittest.main()
