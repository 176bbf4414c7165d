"""Runs the stand-in worker as a child process and talks to it line by line."""

from __future__ import annotations

import json
import os
import queue
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path
from typing import IO

from . import WORKER_DIR
from tfworker import storage
from tfworker.control import control_path
from tfworker.data.service import WARM_ENV_VAR

# How long to wait for something the worker is bound to do. Only a worker
# that is broken gets near it, so it is generous: the machine may be busy.
WAIT = 60.0

# Variables of the surroundings that would change what the worker plays.
WORKER_VARIABLES = (
    "TFW_SCENARIO",
    "TFD_DATA_ROOT",
    "TFW_TICK_SECONDS",
    "TFW_DEV_BRIDGE",
    "TFW_BROWSER",
    WARM_ENV_VAR,
)
# A worker that works out nothing ahead of the questions (no decision index, range charts or
# what follows them in the background): each question works out what it needs when asked.
NO_WARM_UP = {WARM_ENV_VAR: "0"}


# The compiled modules of the workers this process starts, kept outside the tree: in the folder
# PYTHONPYCACHEPREFIX names (the test command shares one between its processes), else in one of
# this process's own (removed at exit). The first worker compiles them, the others only read them.
_OWN_BYTECODE = (
    None
    if os.environ.get("PYTHONPYCACHEPREFIX")
    else tempfile.TemporaryDirectory(prefix="tfworker-bytecode-")
)
BYTECODE = os.environ["PYTHONPYCACHEPREFIX"] if _OWN_BYTECODE is None else _OWN_BYTECODE.name


class WorkerProcess:
    def __init__(self, data_root: Path, env: dict | None = None):
        child_env = {
            k: v
            for k, v in os.environ.items()
            if k not in WORKER_VARIABLES and k != "PYTHONDONTWRITEBYTECODE"
        }
        child_env.update({"TFD_DATA_ROOT": str(data_root), "PYTHONPYCACHEPREFIX": BYTECODE})
        child_env.update(env or {})
        self.proc = subprocess.Popen(
            [sys.executable, "-m", "tfworker"],
            cwd=WORKER_DIR,
            env=child_env,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )
        # All three are pipes.
        assert self.proc.stdin and self.proc.stdout and self.proc.stderr
        self._stdin: IO[bytes] = self.proc.stdin
        self._stdout: IO[bytes] = self.proc.stdout
        self._stderr: IO[bytes] = self.proc.stderr
        self.lines: queue.Queue[str | None] = queue.Queue()
        self.stderr: list[bytes] = []
        self.seen: list[dict] = []  # every message read so far, in order
        self._next_id = 0
        self._stdout_reader = threading.Thread(target=self._read_stdout, daemon=True)
        self._stdout_reader.start()
        self._stderr_grew = threading.Condition()
        self._stderr_reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._stderr_reader.start()

    def _read_stdout(self) -> None:
        for raw in self._stdout:
            self.lines.put(raw.decode("utf-8"))
        self.lines.put(None)

    def _read_stderr(self) -> None:
        for raw in self._stderr:
            with self._stderr_grew:
                self.stderr.append(raw)
                self._stderr_grew.notify_all()

    def wait_for_log(self, text: str, timeout: float = WAIT) -> None:
        """Waits until the worker has written `text` to standard error."""
        needle = text.encode("utf-8")
        with self._stderr_grew:
            if not self._stderr_grew.wait_for(lambda: needle in b"".join(self.stderr), timeout):
                raise AssertionError(
                    f"the worker did not log {text!r} in time; stderr:\n"
                    + b"".join(self.stderr).decode()
                )

    def send_raw(self, data: bytes) -> None:
        self._stdin.write(data)
        self._stdin.flush()

    def send(self, request: dict) -> None:
        self.send_raw(json.dumps(request).encode("utf-8") + b"\n")

    def next_message(self, accept=lambda msg: True, timeout: float = WAIT) -> dict:
        """The next output message that `accept` takes; every line must be one JSON object."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(
                    "no matching message in time; stderr:\n" + b"".join(self.stderr).decode()
                )
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise AssertionError(
                    "worker output ended; stderr:\n" + b"".join(self.stderr).decode()
                )
            assert line.endswith("\n"), line
            message = json.loads(line)
            assert isinstance(message, dict), line
            self.seen.append(message)
            if accept(message):
                return message

    def call(self, method: str, params: dict | None = None) -> dict:
        self._next_id += 1
        request_id = f"t{self._next_id}"
        self.send({"v": 1, "id": request_id, "method": method, "params": params or {}})
        return self.response(request_id)

    def response(self, request_id: str) -> dict:
        return self.next_message(
            lambda m: m.get("type") == "response" and m.get("id") == request_id
        )

    def close(self, timeout: float = WAIT) -> int:
        """Ends the input and waits for the worker to exit; answers its exit status."""
        self._stdin.close()
        return self.proc.wait(timeout=timeout)

    def stderr_text(self, timeout: float = WAIT) -> str:
        """Everything the worker wrote to standard error; call after it has ended."""
        self._stderr_reader.join(timeout)
        return b"".join(self.stderr).decode("utf-8")

    def kill(self) -> None:
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        # The readers stop at the end of the worker's output; a pipe closed under a reader
        # fails it in its thread.
        self._stdout_reader.join(WAIT)
        self._stderr_reader.join(WAIT)
        for stream in (self._stdin, self._stdout, self._stderr):
            try:
                stream.close()
            except (OSError, ValueError):
                pass


class WorkerTestCase:
    """Mixin: a fresh data root per test and workers that are always reaped.

    Its workers skip the background warm-up of the analysis (several seconds of CPU each, that
    no test waits on); a test about it passes {"TFW_WARM": "1"}."""

    def setUp(self):
        import tempfile

        self._tmp = tempfile.TemporaryDirectory()
        self.data_root = Path(self._tmp.name) / "data"
        self._workers: list[WorkerProcess] = []

    def tearDown(self):
        for worker in self._workers:
            worker.kill()
        self._tmp.cleanup()

    def write_control(self, members: dict) -> None:
        """Replaces the stand-in's control file (whole, as its readers expect)."""
        storage.write_json_atomic(control_path(self.data_root), members)

    def start_worker(self, env: dict | None = None) -> WorkerProcess:
        worker = WorkerProcess(self.data_root, {**NO_WARM_UP, **(env or {})})
        self._workers.append(worker)
        return worker
