"""Numbered events and heartbeats.

Every event takes the next number of one counter that is kept in
standin/state.json, so numbers keep rising across restarts of the worker.
The number is stored before the event is written: a worker that dies in
between skips a number rather than reusing one.
"""

from __future__ import annotations

import copy
import threading
from collections import deque
from datetime import datetime, timezone
from pathlib import Path
from typing import Any, Callable

from . import storage
from .protocol import LineWriter, encode, heartbeat, log

# Recent activity events kept for the snapshot.
ACTIVITY_KEPT = 60


def timestamp(moment: datetime | None = None) -> str:
    """A UTC date-time text with milliseconds, e.g. 2026-01-05T09:30:00.000Z."""
    moment = moment or datetime.now(timezone.utc)
    return (
        moment.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.")
        + f"{moment.microsecond // 1000:03d}Z"
    )


class SeqStore:
    """The persisted event counter."""

    def __init__(self, path: Path):
        self._path = path
        self.value = self._load()

    def _load(self) -> int:
        try:
            stored = storage.read_json(self._path)
        except (OSError, ValueError) as exc:
            log(f"event counter unreadable, starting at 0: {exc}")
            return 0
        if stored is None:
            return 0
        seq = stored.get("seq") if isinstance(stored, dict) else None
        if type(seq) is not int or seq < 0:
            log("event counter malformed, starting at 0")
            return 0
        return seq

    def advance(self) -> int:
        self.value += 1
        try:
            storage.write_json_atomic(self._path, {"seq": self.value})
        except OSError as exc:
            log(f"cannot store event counter: {exc}")
        return self.value


class EventSink:
    """Numbers events and writes them, and heartbeats, through the shared line writer.

    Two locks are at work. The state lock (`lock`) is held while an event is
    numbered and written and while the state it announces changes: by the
    scenario script's steps and by request handling. The writer's output lock
    is held for one line at a time. A heartbeat takes only the output lock and
    carries the number of the last event already written, so it never waits
    for a slow request or step and never announces an event before its line.

    A watched state member (`watch`) goes with the next event whenever it has
    changed since an event last carried it, so no change of it is left unsaid
    by a step that forgot to name it.
    """

    def __init__(self, writer: LineWriter, seq_store: SeqStore):
        self._writer = writer
        self._seq = seq_store
        self._lock = threading.RLock()
        self._written_seq = seq_store.value
        self._activity: deque[dict] = deque(maxlen=ACTIVITY_KEPT)
        self._watched: dict[str, Callable[[], Any]] = {}
        self._carried: dict[str, Any] = {}

    def watch(self, member: str, read: Callable[[], Any]) -> None:
        """Has every event carry the state member `member` (its value: `read()`) when it
        changed since the last event that carried it, or since now."""
        with self._lock:
            self._watched[member] = read
            self._carried[member] = copy.deepcopy(read())

    @property
    def lock(self) -> threading.RLock:
        """The state lock."""
        return self._lock

    @property
    def last_seq(self) -> int:
        with self._lock:
            return self._seq.value

    def recent_activity(self) -> list[dict]:
        with self._lock:
            return list(self._activity)

    def emit(
        self,
        event_code: str,
        *,
        message_key: str | None = None,
        message_args: dict | None = None,
        severity: str = "info",
        activity: bool = False,
        job_id: str | None = None,
        **state: Any,
    ) -> dict:
        """Number and write one event; `state` holds the optional state members (settings, job,
        ...)."""
        with self._lock:
            event: dict[str, Any] = {
                "type": "event",
                "seq": self._seq.advance(),
                "event_code": event_code,
                "message_key": message_key,
                "message_args": dict(message_args or {}),
                "ts": timestamp(),
                "severity": severity,
                "activity": activity,
            }
            if job_id is not None:
                event["job_id"] = job_id
            for member, read in self._watched.items():
                if member not in state and read() != self._carried[member]:
                    state[member] = read()
            # Copies, so that later changes of the live state leave the kept activity alone.
            event.update(copy.deepcopy(state))
            for member in self._watched:
                if member in state:
                    self._carried[member] = copy.deepcopy(state[member])
            line = encode(event)
            if activity:
                self._activity.append(event)
            with self._writer.lock:
                self._writer.write_line(line)
                self._written_seq = event["seq"]
            return event

    def heartbeat(self) -> None:
        with self._writer.lock:
            self._writer.send(heartbeat(self._written_seq))


class HeartbeatThread:
    """Sends a heartbeat at once and then every `interval` seconds until stopped."""

    def __init__(self, sink: EventSink, interval: float):
        self._sink = sink
        self._interval = interval
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, name="heartbeat", daemon=True)

    def start(self) -> None:
        self._thread.start()

    def stop(self) -> None:
        self._stop.set()
        self._thread.join(timeout=self._interval + 1)

    def _run(self) -> None:
        while True:
            try:
                self._sink.heartbeat()
            except Exception as exc:  # keep beating whatever happens to one line
                log(f"heartbeat failed: {exc!r}")
            if self._stop.wait(self._interval):
                return
