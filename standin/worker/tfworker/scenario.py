"""Which demo scenario the stand-in plays.

The choice comes from the worker's own surroundings, never from a request:
the member "scenario" of the control file <data root>/standin/control.json
wins when it names a known scenario; otherwise the environment variable
TFW_SCENARIO; otherwise the default. The choice is made once, at start.
"""

from __future__ import annotations

import os
from pathlib import Path
from typing import Mapping

from .control import ControlFile, control_path
from .demo.scenarios import DEFAULT_SCENARIO, SCENARIOS
from .protocol import log

ENV_VAR = "TFW_SCENARIO"

__all__ = ["ENV_VAR", "control_path", "select"]


def _from_control_file(root: Path) -> str | None:
    control = ControlFile(control_path(root))
    members = control.read()
    if "scenario" not in members:
        return None
    name = members["scenario"]
    if name not in SCENARIOS:
        log(f"ignoring the scenario of {control.path}: unknown scenario {name!r}")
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
