"""Runs a scenario's script: one step at a time, each under the state lock.

The world of the scenario is what the worker shows at start. Left alone, the
script takes its first step one tick later and one step per tick after that.
While the control file holds the scenario (see demo/scenarios.py), the script
takes no step on its own: it takes steps one right after another only until
the job has reached the stage named by "until" (or the script's end, for
"end"), and then waits for the next change of the control file.
"""

from __future__ import annotations

import threading
import time
import traceback
from typing import TYPE_CHECKING, Any, Callable, Mapping

from .control import UNTIL_END
from .demo.jobs import STAGE_ORDER
from .protocol import log

if TYPE_CHECKING:
    from .context import Context
    from .demo.records import Script

TICK_ENV_VAR = "TFW_TICK_SECONDS"
DEFAULT_TICK = 1.0
MIN_TICK = 0.05
MAX_TICK = 3600.0
# The stages a held job may be let go to, in order (All-in or Fold comes after the file checks).
HOLD_ORDER = (*STAGE_ORDER[:3], "aof", *STAGE_ORDER[3:])
# Job states a held job may be let go to: it steps until it is in that state.
HELD_STATES = ("retry_wait", "needs_user", "pausing", "paused", "stopping")
# How often the control file is looked at.
CONTROL_POLL_SECONDS = 0.1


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


class OffLock:
    """Slow work of a script step (committing what a job brought in, say): the script yields it,
    its runner does the work with the state lock let go and at once goes on with the script,
    which hands the work's `result` to `then` under the lock again."""

    def __init__(self, work: Callable[[], Any], then: Callable[[Any], Any]):
        self._work = work
        self.then = then
        self._answer: Any = None
        self._failure: Exception | None = None

    def run(self) -> None:
        try:
            self._answer = self._work()
        except Exception as exc:
            self._failure = exc

    def result(self) -> Any:
        """What the work answered; raises what it raised."""
        if self._failure is not None:
            raise self._failure
        return self._answer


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
        """Runs one step, with the work it hands over done off the lock (see `OffLock`); false
        once the script has ended."""
        while True:
            with self._ctx.events.lock:
                try:
                    handed = next(self._steps)
                except StopIteration:
                    return False
            if not isinstance(handed, OffLock):
                return True
            handed.run()

    def reached(self, until: str) -> bool:
        """Whether the job has got as far as the stage `until`, or is in the job state `until`
        ("end" is never reached while the script runs)."""
        if until == UNTIL_END:
            return False
        with self._ctx.events.lock:
            job = self._ctx.live.job
            stage = job.get("stage") if job is not None else None
            state = job.get("state") if job is not None else None
        if until in HELD_STATES:
            return job is None or state == until
        if until not in HOLD_ORDER or stage not in HOLD_ORDER:
            return True
        return HOLD_ORDER.index(stage) >= HOLD_ORDER.index(until)

    def _run(self) -> None:
        try:
            due = time.monotonic() + self._tick
            while not self._stop.is_set():
                hold = self._ctx.control.hold()
                if hold is not None:
                    if hold.until is not None and not self.reached(hold.until):
                        if not self.step():
                            return
                        continue
                    # Once released, the next step comes one tick later.
                    due = time.monotonic() + self._tick
                    wait = CONTROL_POLL_SECONDS
                else:
                    left = due - time.monotonic()
                    if left <= 0:
                        if not self.step():
                            return
                        due = time.monotonic() + self._tick
                        continue
                    wait = min(left, CONTROL_POLL_SECONDS)
                self._stop.wait(wait)
        except Exception:
            log(f"scenario script failed:\n{traceback.format_exc()}")
