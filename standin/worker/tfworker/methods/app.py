"""app.* methods."""

from __future__ import annotations

import shutil

from ..context import Context
from ..protocol import internal_error, log
from ..registry import Registry

PLATFORM = "darwin"


def _disk_free_bytes(ctx: Context) -> int:
    probe = ctx.data_root
    while not probe.exists() and probe != probe.parent:
        probe = probe.parent
    try:
        return shutil.disk_usage(probe).free
    except OSError:
        return 0


def _store_opening(ctx: Context) -> bool:
    """Whether the demo store is still opening: for the first snapshots of a slow start, and while
    it is held."""
    held = ctx.world.snapshot_failures > 0 and ctx.control.hold() is not None
    if ctx.snapshot_failures_left > 0 or held:
        ctx.snapshot_failures_left -= 1
        return True
    return False


def snapshot(ctx: Context, params: dict) -> dict:
    """The whole state the page mirrors, taken under the state lock."""
    with ctx.events.lock:
        if _store_opening(ctx):
            log("snapshot refused: the demo store is still opening")
            raise internal_error("store_opening")
        return {
            "seq": ctx.events.last_seq,
            "fake": ctx.fake,
            "data_root": str(ctx.data_root),
            "scenario": ctx.scenario,
            "settings": dict(ctx.settings.record),
            **ctx.live.snapshot_members(),
            "activity": ctx.events.recent_activity(),
            "disk_free_bytes": _disk_free_bytes(ctx),
            "platform": PLATFORM,
        }


def register(registry: Registry) -> None:
    registry.method("app.snapshot")(snapshot)
