"""Method handlers, one module per method area."""

from __future__ import annotations

from ..registry import Registry
from . import analysis, aof, app, browser, cloud, collect, library, notes, settings, telemetry, zip

AREAS = (analysis, aof, app, browser, cloud, collect, library, notes, settings, telemetry, zip)


def build_registry() -> Registry:
    registry = Registry()
    for area in AREAS:
        area.register(registry)
    return registry
