"""settings.* methods."""

from __future__ import annotations

from ..context import Context
from ..protocol import bad_request, internal_error, log
from ..registry import Registry
from .browser import follow_kind


def set_settings(ctx: Context, params: dict) -> dict:
    """settings.set {patch}: check the patch, store the whole record, answer it."""
    if "patch" not in params:
        raise bad_request("patch")
    try:
        record, changed = ctx.settings.apply(params["patch"])
    except OSError as exc:
        log(f"cannot store settings: {exc}")
        raise internal_error("settings_write") from exc
    if changed:
        ctx.events.emit("settings_changed", settings=record)
        follow_kind(ctx)
    return record


def register(registry: Registry) -> None:
    registry.method("settings.set")(set_settings)
