"""What every method handler gets: the worker's files, demo world, live state, settings and
events."""

from __future__ import annotations

import threading
from dataclasses import dataclass, field
from pathlib import Path
from typing import Any

from .control import ControlFile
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
    control: ControlFile
    # Run by the development bridge rather than by the program (the snapshot's `fake`).
    fake: bool = False
    snapshot_failures_left: int = 0
    # The simulated collecting browser and its pacer (methods/browser.py), made on first use.
    browser: Any = None
    # The analysis database (data/service.py), read in the background from the start;
    # None when the scenario has no analysis.
    analysis: Any = None
    # The collection jobs and their courses (collect_state.py).
    collection: Any = None
    # The cloud records (methods/cloud/records.py), read on first use.
    cloud_state: Any = None
    # Set once the input has ended: work beside the request loop stops.
    stopping: threading.Event = field(default_factory=threading.Event)

    @property
    def has_analysis(self) -> bool:
        """Whether there is an analysis to read: a first installation's set waits, empty, for
        the hands of its first collection or import."""
        return self.analysis is not None and self.live.analysis is not None
