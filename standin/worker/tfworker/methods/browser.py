"""browser.* methods: the browser checklist, opening PokerCraft and the
identification of the logged-in account, on the simulated browser of
demo/browser_lab.py.

Opening PokerCraft starts a course of steps (login, identification); the
pacer takes one step per tick (TFW_TICK_SECONDS) and none while the control
file holds the scenario.
"""

from __future__ import annotations

import os
import threading
import time
import traceback
from typing import Callable

from ..context import Context
from ..demo.browser_lab import BrowserLab
from ..protocol import MethodError, log
from ..registry import Registry
from ..runner import tick_seconds

NOT_SIGNED_IN = "NOT_SIGNED_IN"
# How often a held pacer looks at the control file again.
HOLD_POLL_SECONDS = 0.1


class Pacer:
    """Takes the lab's steps one per tick on its own thread, while there are any."""

    def __init__(self, ctx: Context, lab: BrowserLab, tick: float):
        self._ctx = ctx
        self._lab = lab
        self._tick = tick
        self._thread: threading.Thread | None = None

    def wake(self) -> None:
        """Makes sure a thread takes the waiting steps; call under the state lock."""
        if self._thread is None and self._lab.flowing:
            self._thread = threading.Thread(target=self._run, name="browser", daemon=True)
            self._thread.start()

    def _held(self) -> bool:
        control = getattr(self._ctx, "control", None)
        return control is not None and control.hold() is not None

    def _run(self) -> None:
        due = time.monotonic() + self._tick
        try:
            while True:
                time.sleep(min(HOLD_POLL_SECONDS, max(0.0, due - time.monotonic())))
                if self._held():
                    # Once released, the next step comes one tick later.
                    due = time.monotonic() + self._tick
                    continue
                if time.monotonic() < due:
                    continue
                due = time.monotonic() + self._tick
                with self._ctx.events.lock:
                    self._lab.step()
                    if not self._lab.flowing:
                        self._thread = None
                        return
        except Exception:
            log(f"browser steps failed:\n{traceback.format_exc()}")
            with self._ctx.events.lock:
                self._thread = None


class BrowserDriver:
    """The simulated browser with whatever takes its steps."""

    def __init__(self, lab: BrowserLab, wake: Callable[[], None]):
        self.lab = lab
        self.wake = wake


def driver(ctx: Context) -> BrowserDriver:
    if ctx.browser is None:
        lab = BrowserLab(ctx)
        pacer = Pacer(ctx, lab, tick_seconds(os.environ))
        ctx.browser = BrowserDriver(lab, pacer.wake)
    return ctx.browser


def follow_kind(ctx: Context, announce: bool = True) -> None:
    """The browser record names the collecting browser as soon as the settings (or the
    simulated machine) choose it, not only once it opens; the change is announced."""
    with ctx.events.lock:
        kind = driver(ctx).lab.kind()
        if ctx.live.browser.get("kind") == kind:
            return
        ctx.live.browser["kind"] = kind
        if announce:
            ctx.events.emit("browser_changed", browser=ctx.live.browser)


def preflight(ctx: Context, params: dict) -> dict:
    with ctx.events.lock:
        return driver(ctx).lab.checks()


def open_login(ctx: Context, params: dict) -> None:
    with ctx.events.lock:
        browser = driver(ctx)
        browser.lab.open_login()
        browser.wake()


def identify(ctx: Context, params: dict) -> None:
    with ctx.events.lock:
        browser = driver(ctx)
        if not browser.lab.identify():
            raise MethodError(NOT_SIGNED_IN, "error.login_first", {})
        browser.wake()


def register(registry: Registry) -> None:
    registry.method("browser.preflight")(preflight)
    registry.method("browser.open_login")(open_login)
    registry.method("browser.identify")(identify)
