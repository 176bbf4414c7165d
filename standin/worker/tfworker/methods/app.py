"""app.* methods."""

from __future__ import annotations

import shutil

from ..context import Context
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


def snapshot(ctx: Context, params: dict) -> dict:
    """The whole state the page mirrors."""
    world = ctx.world
    return {
        "seq": ctx.events.last_seq,
        "fake": True,
        "data_root": str(ctx.data_root),
        "scenario": ctx.scenario,
        "settings": dict(ctx.settings.record),
        "browser": world.browser.to_json(),
        "account": world.active_account_json(),
        "accounts": world.accounts_json(),
        "job": None,
        "resumable": [],
        "activity": ctx.events.recent_activity(),
        "analysis": world.analysis.to_json() if world.analysis else None,
        "disk_free_bytes": _disk_free_bytes(ctx),
        "app_outdated": None,
        "chrome": world.chrome.to_json(),
        "platform": PLATFORM,
        "analysis_building": None,
    }


def register(registry: Registry) -> None:
    registry.method("app.snapshot")(snapshot)
