"""The SettingsRecord: its rules, defaults and file.

The record is kept whole in one JSON file and replaced atomically on every
change. A stored record is read leniently (a bad or unknown member falls back
to its default); a patch from a request is checked strictly.
"""

from __future__ import annotations

import functools
import zoneinfo
from pathlib import Path
from typing import Any, Callable

from . import storage
from .protocol import BAD_SETTING, MethodError, bad_request, log

SETTINGS_FILE = "settings.json"


def _one_of(*allowed: str) -> Callable[[Any], bool]:
    return lambda value: isinstance(value, str) and value in allowed


def _is_bool(value: Any) -> bool:
    return isinstance(value, bool)


@functools.cache
def _zone_names() -> frozenset[str]:
    return frozenset(zoneinfo.available_timezones())


def _is_timezone(value: Any) -> bool:
    """True for "system" or a name in the time-zone database's list (never opened as a path)."""
    if not isinstance(value, str):
        return False
    return value == "system" or value in _zone_names()


RULES: dict[str, Callable[[Any], bool]] = {
    "language": _one_of("system", "en", "vi"),
    "theme": _one_of("system", "light", "dark"),
    "timezone": _is_timezone,
    "browser": _one_of("auto", "safari", "chrome"),
    "close_action": _one_of("pause_quit", "menu_bar"),
    "analysis_policy": _one_of("all", "identified_only"),
    "notify": _is_bool,
    "telemetry": _is_bool,
    "onboarded": _is_bool,
}

DEFAULTS: dict[str, Any] = {
    "language": "system",
    "theme": "system",
    "timezone": "system",
    "browser": "auto",
    "close_action": "pause_quit",
    "analysis_policy": "identified_only",
    "notify": True,
    "telemetry": False,
    "onboarded": False,
}


def bad_setting(field: str) -> MethodError:
    return MethodError(BAD_SETTING, "error.bad_setting", {"field": field})


def validate_patch(patch: Any) -> dict:
    """The patch itself when every member is a known field with an allowed value; else
    MethodError."""
    if not isinstance(patch, dict):
        raise bad_request("patch")
    for field, value in patch.items():
        rule = RULES.get(field)
        if rule is None or not rule(value):
            raise bad_setting(field)
    return dict(patch)


class SettingsStore:
    def __init__(self, path: Path, overrides: dict):
        self._path = path
        self._defaults = {**DEFAULTS, **overrides}
        self.record = self._load()

    def _load(self) -> dict:
        record = dict(self._defaults)
        try:
            stored = storage.read_json(self._path)
        except (OSError, ValueError) as exc:
            log(f"settings unreadable, using defaults: {exc}")
            return record
        if stored is None:
            return record
        if not isinstance(stored, dict):
            log("settings file is not an object, using defaults")
            return record
        for field, value in stored.items():
            rule = RULES.get(field)
            if rule is not None and rule(value):
                record[field] = value
            else:
                log(f"settings: dropping stored {field!r}")
        return record

    def apply(self, patch: Any) -> tuple[dict, bool]:
        """Check and apply a patch, store the whole record; answers (record, changed)."""
        checked = validate_patch(patch)
        updated = {**self.record, **checked}
        if updated == self.record:
            return dict(self.record), False
        storage.write_json_atomic(self._path, updated)
        self.record = updated
        return dict(updated), True
