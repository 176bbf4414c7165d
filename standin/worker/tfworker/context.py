"""What every method handler gets: the worker's files, demo world, live state, settings and events."""

from __future__ import annotations

from dataclasses import dataclass
from pathlib import Path

from .demo.records import DemoWorld
from .events import EventSink
from .live import LiveState
from .settings_store import SettingsStore


@dataclass
class Context:
    data_root: Path
    scenario: str
    world: DemoWorld
    settings: SettingsStore
    events: EventSink
    live: LiveState
    snapshot_failures_left: int = 0
