import contextlib
import io
import json
import os
import tempfile
import threading
import time
import unittest
from pathlib import Path
from types import SimpleNamespace

from typing import Any

from unittest import mock

from tfworker import protocol
from tfworker.events import EventSink, SeqStore
from tfworker.main import handle_line
from tfworker.registry import Registry

from .support import WAIT, WorkerTestCase

SNAPSHOT_MEMBERS = {
    "seq",
    "fake",
    "data_root",
    "settings",
    "browser",
    "account",
    "accounts",
    "job",
    "resumable",
    "activity",
    "analysis",
    "disk_free_bytes",
    "app_outdated",
    "chrome",
    "platform",
    "analysis_building",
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

        responses: dict = {}
        heartbeats = 0
        deadline = time.monotonic() + WAIT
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
            {
                "type": "response",
                "id": "a3",
                "ok": False,
                "error": {
                    "error_code": "UNKNOWN_METHOD",
                    "message_key": "error.unknown_method",
                    "message_args": {"method": "collect.teleport"},
                },
            },
        )
        self.assertEqual(responses["a4"]["result"]["theme"], "dark")
        # The end of the input ends the worker (close waits for it).
        self.assertEqual(worker.close(), 0)

    def test_heartbeats_keep_coming_while_idle(self):
        worker = self.start_worker()

        def is_beat(message):
            return message["type"] == "heartbeat"

        worker.next_message(is_beat)
        self.assertEqual(worker.next_message(is_beat)["last_seq"], 0)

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
            # Text that is no Unicode text (a lone surrogate), in a member's value or name.
            b'{"v": 1, "id": "m4", "method": "app.snapshot", "params": {"q": ["ok", "\\udc00"]}}\n',
            b'{"v": 1, "id": "m5", "method": "app.snapshot", "params": {"a": {"\\ud800": 1}}}\n',
        ]
        for line in bad_lines:
            worker.send_raw(line)
        self.assertEqual(worker.response("m1")["error"]["message_args"], {"detail": "method"})
        self.assertEqual(worker.response("m2")["error"]["message_args"], {"detail": "params"})
        self.assertEqual(worker.response("m3")["error"]["error_code"], "PROTOCOL_VERSION")
        for request_id, place in (("m4", "q"), ("m5", "a")):
            refused = worker.response(request_id)["error"]
            self.assertEqual(
                (refused["error_code"], refused["message_args"]), ("BAD_REQUEST", {"detail": place})
            )
        self.assertTrue(worker.call("app.snapshot")["ok"])
        self.assertEqual(worker.close(), 0)


def nested(depth: int) -> str:
    """A JSON object nested `depth` levels deep."""
    return '{"a":' * (depth - 1) + "{}" + "}" * (depth - 1)


def request_line(request_id: str, method: str = "app.snapshot", rest: str = "") -> str:
    return f'{{"v":1,"id":{json.dumps(request_id, ensure_ascii=False)},"method":"{method}"{rest}}}'


def longest_line(request_id: str) -> str:
    """A valid request line of exactly the gate's 65,536 bytes."""
    bare = request_line(request_id, rest=',"params":{"pad":""}')
    return request_line(request_id, rest=',"params":{"pad":"' + "p" * (65_536 - len(bare)) + '"}')


# Lines the native gate passes, each with the id its answer must carry.
GATED_LINES = [
    ("int-5000", request_line("int-5000", rest=',"params":{"n":' + "9" * 5000 + "}")),
    ("int-neg", request_line("int-neg", rest=',"params":{"n":[-' + "1" * 4301 + "]}")),
    ("int-member", request_line("int-member", rest=',"size":' + "7" * 60_000)),
    ("float-huge", request_line("float-huge", rest=',"params":{"x":1e999,"y":-0.0e-999}')),
    ("deep", request_line("deep", rest=',"params":' + nested(126))),
    # An escaped NUL, a raw line separator and an escaped surrogate pair in the id.
    (
        "n\u0000\u2028\U0001F600",
        '{"v":1,"id":"n\\u0000\u2028\\ud83d\\ude00","method":"app.snapshot"}',
    ),
    ("twice", '{"v":1,"id":"twice","method":"nothing.here","method":"app.snapshot"}'),
    ("escaped", r'{"v":1,"id":"escaped","method":"\u0061pp.snapshot"}'),
    ("blanks", "\t " + request_line("blanks") + " \t"),
    ("longest", longest_line("longest")),
]


class GatedLineTest(WorkerTestCase, unittest.TestCase):
    def test_every_gated_line_gets_exactly_one_answer(self):
        worker = self.start_worker()
        for _, line in GATED_LINES:
            self.assertLessEqual(len(line.encode()), 65_536)
            worker.send_raw(line.encode() + b"\n")
        worker.send({"v": 1, "id": "last", "method": "app.snapshot"})
        # Answers come in the order of the requests: after "last", every other one has been written.
        worker.response("last")
        answered = [m["id"] for m in worker.seen if m["type"] == "response"]
        self.assertEqual(answered, [request_id for request_id, _ in GATED_LINES] + ["last"])
        answers = {m["id"]: m for m in worker.seen if m["type"] == "response"}
        for request_id, _ in GATED_LINES:
            with self.subTest(request=request_id):
                self.assertTrue(answers[request_id]["ok"], answers[request_id])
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
        sink: Any = self.Sink()
        ctx: Any = SimpleNamespace(events=SimpleNamespace(lock=threading.RLock()))
        with contextlib.redirect_stderr(io.StringIO()):
            handle_line(b'{"v":1,"id":"x","method":"demo.fail","params":{}}\n', ctx, registry, sink)
        self.assertEqual(len(sink.lines), 1)
        return sink.lines[0]

    def test_unexpected_exception_is_an_internal_error(self):
        def boom(ctx, params):
            raise KeyError("missing")

        response = self.dispatch(boom)
        self.assertEqual(
            response["error"],
            {
                "error_code": "INTERNAL",
                "message_key": "error.internal",
                "message_args": {"kind": "KeyError"},
            },
        )

    def test_unserialisable_result_is_an_internal_error(self):
        response = self.dispatch(lambda ctx, params: {"when": object()})
        self.assertFalse(response["ok"])
        self.assertEqual(response["error"]["error_code"], "INTERNAL")

    def test_method_error_is_passed_on(self):
        def refuse(ctx, params):
            raise protocol.bad_request("nope")

        response = self.dispatch(refuse)
        self.assertEqual(response["error"]["message_args"], {"detail": "nope"})

    def test_failures_that_are_no_ordinary_exception_still_get_one_answer(self):
        def leave(ctx, params):
            raise SystemExit(3)

        def odd_record(ctx, params):
            raise protocol.MethodError("BAD_REQUEST", "error.bad_request", {"detail": object()})

        # (handler, kind named in the INTERNAL answer)
        cases = [(leave, "SystemExit"), (odd_record, "TypeError")]
        for handler, kind in cases:
            with self.subTest(kind=kind):
                response = self.dispatch(handler)
                self.assertEqual(
                    response["error"],
                    {
                        "error_code": "INTERNAL",
                        "message_key": "error.internal",
                        "message_args": {"kind": kind},
                    },
                )


class HeartbeatWhileHandlingTest(unittest.TestCase):
    """In-process: a request that takes long does not hold up the heartbeat."""

    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        read_fd, write_fd = os.pipe()
        self.output = os.fdopen(read_fd, "rb")
        self.addCleanup(self.output.close)
        self.addCleanup(os.close, write_fd)
        self.writer = protocol.LineWriter(write_fd)
        self.sink = EventSink(self.writer, SeqStore(Path(tmp.name) / "state.json"))

    def test_heartbeat_is_written_while_a_handler_runs(self):
        entered, release = threading.Event(), threading.Event()

        def slow(ctx, params):
            entered.set()
            release.wait(WAIT)
            ctx.events.emit("demo_done")
            return "done"

        registry = Registry()
        registry.method("demo.slow")(slow)
        ctx: Any = SimpleNamespace(events=self.sink)
        handling = threading.Thread(
            target=handle_line,
            args=(b'{"v":1,"id":"s","method":"demo.slow"}\n', ctx, registry, self.writer),
        )
        handling.start()
        try:
            self.assertTrue(entered.wait(WAIT))
            beaten = threading.Event()

            def beat():
                self.sink.heartbeat()
                beaten.set()

            threading.Thread(target=beat, daemon=True).start()
            self.assertTrue(beaten.wait(WAIT), "the heartbeat waited for the handler")
        finally:
            release.set()
            handling.join(WAIT)
        lines = [json.loads(self.output.readline()) for _ in range(3)]
        self.assertEqual(lines[0], {"type": "heartbeat", "last_seq": 0})
        self.assertEqual([line["type"] for line in lines[1:]], ["event", "response"])
        self.assertEqual(lines[2]["result"], "done")

    def test_heartbeat_never_announces_an_event_before_its_line(self):
        numbered, let_go = threading.Event(), threading.Event()
        seq_store = self.sink._seq
        advance = seq_store.advance

        def advance_and_pause():
            value = advance()
            numbered.set()
            let_go.wait(WAIT)
            return value

        self.enterContext(mock.patch.object(seq_store, "advance", advance_and_pause))
        emitting = threading.Thread(target=self.sink.emit, args=("demo_event",))
        emitting.start()
        try:
            self.assertTrue(numbered.wait(WAIT))
            # The event has its number but no line yet.
            self.sink.heartbeat()
        finally:
            let_go.set()
            emitting.join(WAIT)
        self.sink.heartbeat()
        lines = [json.loads(self.output.readline()) for _ in range(3)]
        self.assertEqual([line["type"] for line in lines], ["heartbeat", "event", "heartbeat"])
        self.assertEqual([lines[0]["last_seq"], lines[1]["seq"], lines[2]["last_seq"]], [0, 1, 1])


if __name__ == "__main__":
    unittest.main()
