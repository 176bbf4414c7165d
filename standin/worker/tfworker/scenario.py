"""Which demo scenario the stand-in plays.

The choice comes from the worker's own surroundings, never from a request:
the control file <data root>/standin/control.json ({"scenario": "..."}) wins
when it is present and names a known scenario; otherwise the environment
variable TFW_SCENARIO; otherwise the default. Both are read once at start.
"""

from __future__ import annotations

import os
from pathlib import Path
from typing import Mapping

from . import storage
from .demo.scenarios import DEFAULT_SCENARIO, SCENARIOS
from .protocol import log

ENV_VAR = "TFW_SCENARIO"
CONTROL_FILE = "control.json"


def control_path(root: Path) -> Path:
    return storage.standin_dir(root) / CONTROL_FILE


def _from_control_file(root: Path) -> str | None:
    path = control_path(root)
    try:
        control = storage.read_json(path)
    except (OSError, ValueError) as exc:
        log(f"ignoring {path}: {exc}")
        return None
    if control is None:
        return None
    name = control.get("scenario") if isinstance(control, dict) else None
    if name not in SCENARIOS:
        log(f"ignoring {path}: unknown scenario {name!r}")
        return None
    return name


def select(root: Path, environ: Mapping[str, str] | None = None) -> str:
    env = os.environ if environ is None else environ
    chosen = _from_control_file(root)
    if chosen:
        return chosen
    name = env.get(ENV_VAR, "")
    if name in SCENARIOS:
        return name
    if name:
        log(f"ignoring {ENV_VAR}: unknown scenario {name!r}")
    return DEFAULT_SCENARIO
