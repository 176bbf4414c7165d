"""The worker's analysis database at run time: read in a background thread when the worker
starts, so requests that need it wait for it rather than the start-up."""

from __future__ import annotations

import threading
import time
import traceback
from datetime import date
from pathlib import Path
from typing import Callable

from .. import storage
from ..protocol import log
from . import decision_index
from .decision_cache import CACHE_FOLDER
from .codec import PACKAGED_SET, make_set, read_set
from .database import Database
from .payouts import PAYOUTS_FILE, PayoutStore
from .player_notes import PlayerNoteStore
from .reviews import ReviewStore

REVIEWS_FILE = Path("standin") / "analysis" / "reviews.json"
PLAYER_NOTES_FILE = Path("standin") / "analysis" / "player_notes.json"
READY_WAIT_SECONDS = 60.0


class AnalysisUnavailable(Exception):
    """The database could not be read or made (the reason is in the error log)."""


class AnalysisService:
    """None of the database for a world without an analysis; else the one database, once read."""

    def __init__(
        self,
        anchor: date,
        data_root: Path | None,
        packaged: Path = PACKAGED_SET,
        chart_pack: bool = True,
        extend: Callable[[Database], object] | None = None,
        collected_only: bool = False,
    ):
        """`extend` is given the database once it is read, before anyone else, to add the
        hands imported since the set was made; `collected_only`: the set holds only what the
        collections and imports bring in (a first installation's analysis)."""
        self.anchor = anchor
        self._collected_only = collected_only
        self._extend = extend
        self._chart_pack = chart_pack
        self._reviews_path = (data_root / REVIEWS_FILE) if data_root is not None else None
        self._notes_path = (data_root / PLAYER_NOTES_FILE) if data_root is not None else None
        self._ai_notes_path = (
            (data_root / storage.CLOUD_RECORDS_FILE) if data_root is not None else None
        )
        self._payouts_path = (data_root / PAYOUTS_FILE) if data_root is not None else None
        self._cache_folder = (data_root / CACHE_FOLDER) if data_root is not None else None
        self._packaged = packaged
        self._ready = threading.Event()
        self._db: Database | None = None
        self._thread = threading.Thread(target=self._load, name="analysis", daemon=True)

    def start(self) -> "AnalysisService":
        self._thread.start()
        return self

    def _load(self) -> None:
        started = time.monotonic()
        try:
            data = read_set(self._packaged)
            if data is None:
                log(f"{self._packaged} is missing or stale; playing the demo set instead (slow)")
                data = make_set()
            self._db = Database(
                data,
                self.anchor,
                ReviewStore(self._reviews_path),
                notes=PlayerNoteStore(self._notes_path, self._ai_notes_path),
                chart_pack=self._chart_pack,
                payouts=PayoutStore(self._payouts_path),
                collected_only=self._collected_only,
            )
            if self._extend is not None:
                self._extend(self._db)
            log(
                f"analysis ready: {len(self._db.view.hands)} hands"
                f" in {time.monotonic() - started:.1f} s"
            )
            db = self._db
            if self._cache_folder is not None:
                # The hands' readings of a state of the set are read back on the next start.
                decision_index.keep_readings_under(db, self._cache_folder)
            decision_index.warm(db)
            # Each import makes a new state of the set: its index is built at once, in the
            # background, rather than on the first question after it.
            db.on_growth(lambda: decision_index.warm(db))
            if self._db.charts is not None:
                # Which chart each decision meets, worked out in the background too.
                threading.Thread(
                    target=self._db.charts.warm,
                    args=(self._db.view.hands,),
                    name="range-charts",
                    daemon=True,
                ).start()
        except Exception:
            log(f"analysis database failed:\n{traceback.format_exc()}")
        finally:
            self._ready.set()

    def database(self, timeout: float = READY_WAIT_SECONDS) -> Database:
        """The database, waiting for it when it is still being read."""
        if not self._ready.wait(timeout) or self._db is None:
            raise AnalysisUnavailable()
        return self._db
