import json
import os
import tempfile
import unittest
from pathlib import Path

from tfworker import storage
from tfworker.events import EventSink, SeqStore
from tfworker.protocol import LineWriter

from .support import WorkerTestCase


class SeqTest(WorkerTestCase, unittest.TestCase):
    def change_theme(self, worker, theme):
        self.assertTrue(worker.call("settings.set", {"patch": {"theme": theme}})["ok"])

    def test_seq_rises_by_one_and_survives_a_restart(self):
        first = self.start_worker()
        self.assertEqual(first.call("app.snapshot")["result"]["seq"], 0)
        self.change_theme(first, "dark")
        self.change_theme(first, "light")
        self.change_theme(first, "light")  # no change, no event
        self.assertEqual([m["seq"] for m in first.seen if m["type"] == "event"], [1, 2])
        self.assertEqual(first.close(), 0)

        second = self.start_worker()
        beat = second.next_message(lambda m: m["type"] == "heartbeat")
        self.assertEqual(beat["last_seq"], 2)
        self.assertEqual(second.call("app.snapshot")["result"]["seq"], 2)
        self.change_theme(second, "dark")
        event = [m for m in second.seen if m["type"] == "event"][-1]
        self.assertEqual(event["seq"], 3)
        for member in ("event_code", "message_key", "message_args", "ts", "severity", "activity"):
            self.assertIn(member, event)
        later = second.next_message(lambda m: m["type"] == "heartbeat")
        self.assertEqual(later["last_seq"], 3)
        self.assertEqual(second.close(), 0)
        state = json.loads((storage.standin_dir(self.data_root) / "state.json").read_text())
        self.assertEqual(state, {"seq": 3})

    def test_damaged_counter_starts_again_at_zero(self):
        own = storage.standin_dir(self.data_root)
        own.mkdir(parents=True)
        (own / "state.json").write_text("{oops")
        worker = self.start_worker()
        self.assertEqual(worker.call("app.snapshot")["result"]["seq"], 0)
        self.change_theme(worker, "dark")
        self.assertEqual([m["seq"] for m in worker.seen if m["type"] == "event"], [1])


class EmitTest(unittest.TestCase):
    def test_event_that_is_not_json_is_not_kept(self):
        with tempfile.TemporaryDirectory() as tmp:
            read_fd, write_fd = os.pipe()
            try:
                sink = EventSink(LineWriter(write_fd), SeqStore(Path(tmp) / "state.json"))
                with self.assertRaises(TypeError):
                    sink.emit("odd", activity=True, job={"when": object()})
                self.assertEqual(sink.recent_activity(), [])
                sink.emit("fine", activity=True)
                self.assertEqual([e["event_code"] for e in sink.recent_activity()], ["fine"])
            finally:
                os.close(read_fd)
                os.close(write_fd)


if __name__ == "__main__":
    unittest.main()
