"""Runs a scenario's script: one step per tick, each under the event lock.

The world of the scenario is what the worker shows at start; the script's
first step runs one tick later.
"""

from __future__ import annotations

import threading
import traceback
from typing import TYPE_CHECKING, Mapping

from .protocol import log

if TYPE_CHECKING:
    from .context import Context
    from .demo.records import Script

TICK_ENV_VAR = "TFW_TICK_SECONDS"
DEFAULT_TICK = 1.0
MIN_TICK = 0.05
MAX_TICK = 3600.0


def tick_seconds(environ: Mapping[str, str]) -> float:
    """The pace of scenario scripts: TFW_TICK_SECONDS (0.05 to 3600), else 1 s."""
    text = environ.get(TICK_ENV_VAR, "")
    if not text:
        return DEFAULT_TICK
    try:
        value = float(text)
    except ValueError:
        value = float("nan")
    if not MIN_TICK <= value <= MAX_TICK:
        log(f"ignoring {TICK_ENV_VAR}={text!r}: expected seconds from {MIN_TICK} to {MAX_TICK}")
        return DEFAULT_TICK
    return value


class ScriptRunner:
    """Advances the script until it ends or the worker stops."""

    def __init__(self, ctx: "Context", script: "Script", tick: float):
        self._ctx = ctx
        self._steps = script(ctx)
        self._tick = tick
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, name="scenario", daemon=True)

    def start(self) -> None:
        self._thread.start()

    def stop(self) -> None:
        self._stop.set()
        self._thread.join(timeout=2)

    def step(self) -> bool:
        """Runs one step; false once the script has ended."""
        with self._ctx.events.lock:
            try:
                next(self._steps)
            except StopIteration:
                return False
        return True

    def _run(self) -> None:
        try:
            while not self._stop.wait(self._tick):
                if not self.step():
                    return
        except Exception:
            log(f"scenario script failed:\n{traceback.format_exc()}")
