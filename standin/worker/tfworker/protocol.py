"""Line framing of the worker protocol.

Requests arrive as one JSON object per line on standard input:
    {"v": 1, "id": "...", "method": "area.verb", "params": {...}}
Every request gets exactly one response line:
    {"type": "response", "id": ..., "ok": true, "result": ...}
    {"type": "response", "id": ..., "ok": false, "error": {error_code, message_key, message_args}}
Besides responses the worker writes event lines ("type": "event") and
heartbeat lines ("type": "heartbeat", "last_seq").
"""

from __future__ import annotations

import json
import os
import re
import sys
import threading
from dataclasses import dataclass, field
from decimal import Decimal
from typing import Any

from . import PROTOCOL_VERSION

# Longest request line read whole (without its line feed): the native gate
# passes at most 64 KiB.
MAX_LINE_BYTES = 65_536

# Text of a lone surrogate (UTF-16 half of a pair), which no UTF-8 text holds.
SURROGATE = re.compile("[\ud800-\udfff]")

# Python refuses to read an integer of more digits than this from a text.
INT_DIGITS_READ_DIRECTLY = 4_300

# Error codes and their message keys.
UNKNOWN_METHOD = "UNKNOWN_METHOD"
BAD_REQUEST = "BAD_REQUEST"
BAD_SETTING = "BAD_SETTING"
PROTOCOL_MISMATCH = "PROTOCOL_VERSION"
INTERNAL = "INTERNAL"


class MethodError(Exception):
    """A failure answered to the caller as a WorkerErrorRecord."""

    def __init__(self, error_code: str, message_key: str, message_args: dict | None = None):
        super().__init__(error_code)
        self.error_code = error_code
        self.message_key = message_key
        self.message_args = dict(message_args or {})

    def record(self) -> dict:
        return {
            "error_code": self.error_code,
            "message_key": self.message_key,
            "message_args": self.message_args,
        }


def unknown_method(method: str) -> MethodError:
    return MethodError(UNKNOWN_METHOD, "error.unknown_method", {"method": method})


def bad_request(detail: str) -> MethodError:
    return MethodError(BAD_REQUEST, "error.bad_request", {"detail": detail})


def internal_error(kind: str) -> MethodError:
    return MethodError(INTERNAL, "error.internal", {"kind": kind})


def log(text: str) -> None:
    """Free-text diagnostics go to standard error (the program keeps it in a log)."""
    try:
        sys.stderr.write("tfworker: " + text + "\n")
        sys.stderr.flush()
    except (OSError, ValueError):
        pass


def encode(message: dict) -> bytes:
    """One output line: compact JSON, UTF-8, ending in a line feed."""
    return (
        json.dumps(message, ensure_ascii=False, separators=(",", ":"), allow_nan=False) + "\n"
    ).encode("utf-8")


class LineWriter:
    """Writes whole lines to a file descriptor under its own output lock.

    Lines go straight to the descriptor (no buffering to flush). The output
    lock is held for one line at a time, so lines of the heartbeat thread, the
    scenario script and the request loop never interleave, and none of them
    waits longer than one write for another. Once the reader has gone away
    (broken pipe) further lines are dropped quietly.
    """

    def __init__(self, fd: int):
        self._fd = fd
        self.lock = threading.RLock()
        self._broken = False

    @property
    def broken(self) -> bool:
        return self._broken

    def write_line(self, data: bytes) -> bool:
        with self.lock:
            if self._broken:
                return False
            view = memoryview(data)
            while view:
                try:
                    written = os.write(self._fd, view)
                except InterruptedError:
                    continue
                except OSError as exc:
                    self._broken = True
                    log(f"output closed: {exc}")
                    return False
                if written <= 0:
                    self._broken = True
                    return False
                view = view[written:]
            return True

    def send(self, message: dict) -> bool:
        return self.write_line(encode(message))


def ok_response(request_id: str, result: Any) -> dict:
    return {"type": "response", "id": request_id, "ok": True, "result": result}


def error_response(request_id: str, error: MethodError) -> dict:
    return {"type": "response", "id": request_id, "ok": False, "error": error.record()}


def heartbeat(last_seq: int) -> dict:
    return {"type": "heartbeat", "last_seq": last_seq}


@dataclass
class Request:
    id: str
    method: str
    params: dict = field(default_factory=dict)


@dataclass
class ParsedLine:
    """The outcome of reading one input line.

    Exactly one of `request` and `error` is set when the line carried an id;
    `request_id` is None when no id could be recovered (the line is then only
    logged, with `problem` saying why).
    """

    request: Request | None = None
    request_id: str | None = None
    error: MethodError | None = None
    problem: str | None = None


def _parse_int(text: str) -> int:
    """A JSON integer of any length (a request line may hold one of 65,000 digits)."""
    if len(text) <= INT_DIGITS_READ_DIRECTLY:
        return int(text)
    return int(Decimal(text))


def _not_unicode(value: Any) -> str | None:
    """Where a JSON value holds text that is no Unicode text (a lone surrogate, which a "\\ud800"
    escape can give): the members leading to it, joined by ".", or None when it holds none.
    Such text can be neither stored nor written back in UTF-8."""
    pending: list[tuple[Any, str]] = [(value, "")]
    while pending:
        item, where = pending.pop()
        if isinstance(item, str):
            items = [(item, where)]
        elif isinstance(item, dict):
            items = [(key, where) for key in item]
            pending.extend(
                (member, f"{where}.{key}" if where else str(key)) for key, member in item.items()
            )
        elif isinstance(item, list):
            pending.extend((member, where) for member in item)
            continue
        else:
            continue
        for text, place in items:
            if SURROGATE.search(text):
                return place or "params"
    return None


def parse_line(raw: bytes) -> ParsedLine | None:
    """Parse one request line; None for a blank line (nothing to answer)."""
    text = raw.decode("utf-8", errors="replace").strip()
    if not text:
        return None
    try:
        value = json.loads(text, parse_int=_parse_int)
    except (ValueError, RecursionError):
        return ParsedLine(problem="not JSON")
    if not isinstance(value, dict):
        return ParsedLine(problem="not an object")
    request_id = value.get("id")
    if not isinstance(request_id, str) or not request_id:
        return ParsedLine(problem="no request id")
    if SURROGATE.search(request_id):
        return ParsedLine(problem="request id is not Unicode text")
    if "v" in value:
        version = value["v"]
        if type(version) is not int or version != PROTOCOL_VERSION:
            return ParsedLine(
                request_id=request_id,
                error=MethodError(PROTOCOL_MISMATCH, "error.protocol_version", {}),
            )
    method = value.get("method")
    if not isinstance(method, str) or not method:
        return ParsedLine(request_id=request_id, error=bad_request("method"))
    params = value.get("params", {})
    if not isinstance(params, dict):
        return ParsedLine(request_id=request_id, error=bad_request("params"))
    place = _not_unicode(params)
    if place is not None:
        return ParsedLine(request_id=request_id, error=bad_request(place))
    return ParsedLine(request=Request(request_id, method, params), request_id=request_id)
