import contextlib
import io
import json
import tempfile
import unittest
from pathlib import Path

from tfworker import scenario, storage

from .support import WorkerTestCase

# (TFW_SCENARIO, control file text or None, chosen scenario)
CASES = [
    (None, None, "connected"),
    ("first_run", None, "first_run"),
    ("connected", None, "connected"),
    ("nonsense", None, "connected"),
    (None, '{"scenario": "first_run"}', "first_run"),
    ("connected", '{"scenario": "first_run"}', "first_run"),
    ("first_run", '{"scenario": "connected"}', "connected"),
    ("first_run", '{"scenario": "bogus"}', "first_run"),
    ("first_run", "not json", "first_run"),
    ("first_run", '["connected"]', "first_run"),
]


class SelectTest(unittest.TestCase):
    def test_control_file_wins_over_environment(self):
        for env_value, control, expected in CASES:
            with self.subTest(env=env_value, control=control), tempfile.TemporaryDirectory() as tmp:
                root = Path(tmp)
                if control is not None:
                    path = scenario.control_path(root)
                    path.parent.mkdir(parents=True)
                    path.write_text(control)
                env = {} if env_value is None else {"TFW_SCENARIO": env_value}
                with contextlib.redirect_stderr(io.StringIO()):
                    self.assertEqual(scenario.select(root, env), expected)


class DataRootTest(unittest.TestCase):
    def test_data_root(self):
        home_root = Path("/home/u/Library/Application Support/app.qelmor.feltcompass")
        self.assertEqual(
            storage.data_root({"TFD_DATA_ROOT": "/srv/x", "HOME": "/home/u"}), Path("/srv/x")
        )
        self.assertEqual(storage.data_root({"TFD_DATA_ROOT": "", "HOME": "/home/u"}), home_root)
        self.assertEqual(storage.data_root({"HOME": "/home/u"}), home_root)


class ScenarioWorkerTest(WorkerTestCase, unittest.TestCase):
    def snapshot(self, env=None):
        worker = self.start_worker(env)
        result = worker.call("app.snapshot")["result"]
        self.assertEqual(worker.close(), 0)
        return result

    def test_first_run_and_connected(self):
        first = self.snapshot({"TFW_SCENARIO": "first_run"})
        self.assertIsNone(first["account"])
        self.assertEqual(first["accounts"], [])
        self.assertEqual(first["browser"]["status"], "closed")
        self.assertFalse(first["settings"]["onboarded"])

        control = scenario.control_path(self.data_root)
        control.write_text(json.dumps({"scenario": "connected"}))
        connected = self.snapshot({"TFW_SCENARIO": "first_run"})
        self.assertTrue(connected["settings"]["onboarded"])
        self.assertEqual(connected["browser"]["status"], "connected")
        # The two hero accounts of the demo analysis set; the first is the one logged in.
        self.assertEqual([a["brand"] for a in connected["accounts"]], ["NATURAL8", "GGPOKER"])
        account = connected["accounts"][0]
        self.assertEqual(connected["account"], account)
        self.assertTrue(account["active"])
        self.assertEqual(connected["analysis"]["status"], "verified")
        self.assertLessEqual(account["coverage"]["hands_named"], account["coverage"]["hands"])


if __name__ == "__main__":
    unittest.main()
