import contextlib
import io
import json
import threading
import time
import unittest

from tfworker import protocol
from tfworker.main import handle_line
from tfworker.registry import Registry

from .support import WorkerTestCase

SNAPSHOT_MEMBERS = {
    "seq", "fake", "data_root", "settings", "browser", "account", "accounts", "job", "resumable",
    "activity", "analysis", "disk_free_bytes", "app_outdated", "chrome", "platform", "analysis_building",
}


class RoundTripTest(WorkerTestCase, unittest.TestCase):
    def test_one_response_per_request_heartbeat_and_prompt_exit(self):
        worker = self.start_worker()
        requests = [
            {"v": 1, "id": "a1", "method": "app.snapshot", "params": {}},
            {"v": 1, "id": "a2", "method": "app.snapshot"},
            {"v": 1, "id": "a3", "method": "collect.teleport", "params": {}},
            {"v": 1, "id": "a4", "method": "settings.set", "params": {"patch": {"theme": "dark"}}},
        ]
        for request in requests:
            worker.send(request)

        responses = {}
        heartbeats = 0
        deadline = time.monotonic() + 5
        while (len(responses) < len(requests) or heartbeats == 0) and time.monotonic() < deadline:
            message = worker.next_message()
            if message["type"] == "response":
                self.assertNotIn(message["id"], responses, "two responses for one request")
                responses[message["id"]] = message
            elif message["type"] == "heartbeat":
                heartbeats += 1
                self.assertIsInstance(message["last_seq"], int)
        self.assertEqual(set(responses), {"a1", "a2", "a3", "a4"})
        self.assertGreater(heartbeats, 0)

        self.assertTrue(responses["a1"]["ok"])
        self.assertEqual(set(responses["a1"]["result"]) & SNAPSHOT_MEMBERS, SNAPSHOT_MEMBERS)
        self.assertEqual(responses["a1"]["result"]["data_root"], str(self.data_root))
        self.assertEqual(
            responses["a3"],
            {"type": "response", "id": "a3", "ok": False, "error": {
                "error_code": "UNKNOWN_METHOD", "message_key": "error.unknown_method",
                "message_args": {"method": "collect.teleport"}}},
        )
        self.assertEqual(responses["a4"]["result"]["theme"], "dark")

        started = time.monotonic()
        self.assertEqual(worker.close(), 0)
        self.assertLess(time.monotonic() - started, 4)

    def test_heartbeats_keep_coming_while_idle(self):
        worker = self.start_worker()
        is_beat = lambda m: m["type"] == "heartbeat"
        worker.next_message(is_beat)
        self.assertEqual(worker.next_message(is_beat, timeout=4)["last_seq"], 0)

    def test_bad_lines_do_not_stop_the_worker(self):
        worker = self.start_worker()
        bad_lines = [
            b"not json at all\n",
            b"[1, 2, 3]\n",
            b'{"v": 1, "method": "app.snapshot"}\n',
            b"\xff\xfe{broken\n",
            b"\n",
            b"[" * 5000 + b"\n",
            b'{"v": 1, "id": "m1"}\n',
            b'{"v": 1, "id": "m2", "method": "app.snapshot", "params": null}\n',
            b'{"v": 2, "id": "m3", "method": "app.snapshot"}\n',
        ]
        for line in bad_lines:
            worker.send_raw(line)
        self.assertEqual(worker.response("m1")["error"]["message_args"], {"detail": "method"})
        self.assertEqual(worker.response("m2")["error"]["message_args"], {"detail": "params"})
        self.assertEqual(worker.response("m3")["error"]["error_code"], "PROTOCOL_VERSION")
        self.assertTrue(worker.call("app.snapshot")["ok"])
        self.assertEqual(worker.close(), 0)


class DispatchTest(unittest.TestCase):
    """In-process: what a failing handler turns into."""

    class Sink:
        def __init__(self):
            self.lines = []
            self.lock = threading.RLock()

        def send(self, message):
            self.lines.append(message)

        def write_line(self, data):
            self.lines.append(json.loads(data))

    def dispatch(self, handler):
        registry = Registry()
        registry.method("demo.fail")(handler)
        sink = self.Sink()
        with contextlib.redirect_stderr(io.StringIO()):
            handle_line(b'{"v":1,"id":"x","method":"demo.fail","params":{}}\n', None, registry, sink)
        self.assertEqual(len(sink.lines), 1)
        return sink.lines[0]

    def test_unexpected_exception_is_an_internal_error(self):
        def boom(ctx, params):
            raise KeyError("missing")

        response = self.dispatch(boom)
        self.assertEqual(response["error"], {
            "error_code": "INTERNAL", "message_key": "error.internal", "message_args": {"kind": "KeyError"}})

    def test_unserialisable_result_is_an_internal_error(self):
        response = self.dispatch(lambda ctx, params: {"when": object()})
        self.assertFalse(response["ok"])
        self.assertEqual(response["error"]["error_code"], "INTERNAL")

    def test_method_error_is_passed_on(self):
        def refuse(ctx, params):
            raise protocol.bad_request("nope")

        response = self.dispatch(refuse)
        self.assertEqual(response["error"]["message_args"], {"detail": "nope"})


if __name__ == "__main__":
    unittest.main()
