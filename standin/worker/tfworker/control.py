"""The stand-in's control file, <data root>/standin/control.json.

Whoever runs the stand-in (a developer, the screen tests) writes it; requests
never can. Its members are described with the scenarios (demo/scenarios.py).
The file is read again on every look, so a change takes effect while the
worker runs; write it whole (a new file renamed over the old one).
"""

from __future__ import annotations

import json
import threading
from dataclasses import dataclass
from pathlib import Path
from typing import Any, Callable

from . import storage
from .protocol import log

CONTROL_FILE = "control.json"
UNTIL_END = "end"
# Stands for the contents of a file that cannot be read (no file holds it: JSON is never NUL).
UNREADABLE = b"\0"
# How often work held by the file looks at it again.
HOLD_POLL_SECONDS = 0.1


@dataclass(frozen=True)
class Hold:
    """The scenario is held: its script steps only as far as `until` allows (None: not at all)."""

    until: str | None


def control_path(root: Path) -> Path:
    return storage.standin_dir(root) / CONTROL_FILE


class ControlFile:
    """The members of the control file as it reads now; {} when it is missing or damaged."""

    def __init__(self, path: Path):
        self.path = path
        self._lock = threading.Lock()  # the script runner and the request loop both look
        self._raw: bytes | None = None
        self._members: dict[str, Any] = {}

    def read(self) -> dict[str, Any]:
        with self._lock:
            try:
                raw = self.path.read_bytes()
            except FileNotFoundError:
                raw = b""
            except OSError as exc:
                if self._raw != UNREADABLE:
                    log(f"cannot read {self.path}: {exc}")
                raw = UNREADABLE
            # Contents read before are not parsed (nor complained about) again.
            if raw != self._raw:
                self._raw = raw
                self._members = self._parse(raw)
            return dict(self._members)

    def _parse(self, raw: bytes) -> dict[str, Any]:
        if not raw or raw == UNREADABLE:
            return {}
        try:
            members = json.loads(raw.decode("utf-8"))
        except ValueError as exc:
            log(f"ignoring {self.path}: {exc}")
            return {}
        if not isinstance(members, dict):
            log(f"ignoring {self.path}: not an object")
            return {}
        return members

    def hold(self) -> Hold | None:
        """The hold the file asks for ("hold": true, optionally "until"), or None."""
        members = self.read()
        if members.get("hold") is not True:
            return None
        until = members.get("until")
        return Hold(until if isinstance(until, str) and until else None)

    def wait_while(self, held: Callable[[dict[str, Any]], bool], stopping: threading.Event) -> bool:
        """Waits as long as `held`(the file's members) is true; answers False when `stopping`
        is set meanwhile (the worker is ending), True once the file lets go."""
        while held(self.read()):
            if stopping.wait(HOLD_POLL_SECONDS):
                return False
        return True
