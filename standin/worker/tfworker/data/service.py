"""The worker's analysis database at run time: read in a background thread when the worker
starts (by a worker told to work out nothing ahead, when first asked for), so requests that
need it wait for it rather than the start-up."""

from __future__ import annotations

import threading
import time
import traceback
from datetime import date
from pathlib import Path
from typing import Callable, Mapping

from .. import storage
from ..protocol import log
from . import collections_held, decision_index, shipped
from .decision_cache import CACHE_FOLDER
from .codec import PACKAGED_SET, make_set, read_set
from .database import Database
from .payouts import PAYOUTS_FILE, PayoutStore
from .player_notes import PlayerNoteStore
from .reviews import ReviewStore

REVIEWS_FILE = Path("standin") / "analysis" / "reviews.json"
PLAYER_NOTES_FILE = Path("standin") / "analysis" / "player_notes.json"
# "0" in the worker's environment: nothing is worked out ahead of the questions (the set read,
# the decision index, what follows it, the range charts); each question works out what it needs
# when asked.
# For test runs whose workers never wait on the warm-up, so as not to pay for it.
WARM_ENV_VAR = "TFW_WARM"


def warms_ahead(environ: Mapping[str, str]) -> bool:
    return environ.get(WARM_ENV_VAR, "") != "0"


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
        warm: bool = True,
        before_reading: Callable[[], object] | None = None,
    ):
        """`extend` is given the database once it is read, before anyone else, to add the
        hands imported since the set was made; `collected_only`: the set holds only what the
        collections and imports bring in (a first installation's analysis); `warm`: the set is
        read from `start` on, and each state of the set has its index and range charts worked
        out in the background at once; else the set is read when first asked for;
        `before_reading` is called first thing in the background (it may wait)."""
        self.anchor = anchor
        self._collected_only = collected_only
        self._extend = extend
        self._before_reading = before_reading
        self._chart_pack = chart_pack
        self._warm = warm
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
        self._begun = False
        self._begin_lock = threading.Lock()

    def start(self) -> "AnalysisService":
        """Begins reading the set in the background when warming ahead."""
        if self._warm:
            self._begin()
        return self

    def _begin(self) -> None:
        with self._begin_lock:
            if not self._begun:
                self._begun = True
                self._thread.start()

    def _load(self) -> None:
        started = time.monotonic()
        # Until the set is read and, when warming, its index built (see collections_held).
        collections_held.hold()
        try:
            if self._before_reading is not None:
                self._before_reading()
            data = read_set(self._packaged)
            digest = shipped.file_digest(self._packaged) if data is not None else None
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
            if digest is not None and not self._collected_only:
                # What follows from the packaged set is shipped beside it.
                shipped.made_from(self._db, digest)
                decision_index.ship_readings(
                    self._db, shipped.READINGS_FILE, shipped.HERO_FILE, digest
                )
            if self._extend is not None:
                self._extend(self._db)
            took = time.monotonic() - started
            log(f"analysis ready: {len(self._db.view.hands)} hands in {took:.1f} s")
            db = self._db
            if self._cache_folder is not None:
                # The hands' readings of a state of the set are read back on the next start.
                decision_index.keep_readings_under(db, self._cache_folder)
            if self._warm:
                self._warm_up(db)
        except Exception:
            log(f"analysis database failed:\n{traceback.format_exc()}")
        finally:
            self._ready.set()
            collections_held.release()

    @staticmethod
    def _warm_up(db: Database) -> None:
        building = [decision_index.warm(db)]
        # Each import makes a new state of the set: its index is built at once, in the
        # background, rather than on the first question after it.
        db.on_growth(lambda: collections_held.while_running([decision_index.warm(db)]))
        if db.charts is not None:
            # Which chart each decision meets, worked out in the background too.
            charts = threading.Thread(
                target=db.charts.warm, args=(db.view.hands,), name="range-charts", daemon=True
            )
            charts.start()
            building.append(charts)
        collections_held.while_running(building)

    def database(self, timeout: float | None = None) -> Database:
        """The database, waiting for it when it is still being read (or is not yet), however
        long that takes (or up to `timeout` seconds): a question or a commit that comes
        meanwhile is answered once it is read. Raises AnalysisUnavailable when it could not be
        read (or not in time)."""
        self._begin()
        if not self._ready.wait(timeout) or self._db is None:
            raise AnalysisUnavailable()
        return self._db
