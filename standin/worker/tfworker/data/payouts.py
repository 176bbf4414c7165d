"""Tournament results fetched after the hands (the results job, `collect.results`): which
entries have their buy-in, prize and payout table, kept in one JSON file under the data root
so a restarted worker still counts their money and their ICM spots."""

from __future__ import annotations

import threading
from pathlib import Path
from typing import Iterable

from .. import storage
from ..protocol import log

PAYOUTS_FILE = Path("standin") / "analysis" / "payouts.json"


class PayoutStore:
    """The source ids ("S<tournament id>-<entry>") of the entries whose results were fetched."""

    def __init__(self, path: Path | None):
        self._path = path
        self._lock = threading.Lock()
        self._fetched: frozenset[str] = frozenset()
        if path is None:
            return
        stored = storage.read_json_or_keep_aside(path, "fetched payouts")
        entries = stored.get("entries") if isinstance(stored, dict) else None
        if isinstance(entries, list):
            self._fetched = frozenset(e for e in entries if isinstance(e, str) and e)

    def __contains__(self, source_id: str) -> bool:
        return source_id in self._fetched

    def add(self, source_ids: Iterable[str]) -> None:
        """Records these entries as fetched. The whole record is written each time, so an entry
        that could not be written now (the failure is logged) is written with the next one."""
        with self._lock:
            fetched = self._fetched | frozenset(source_ids)
            self._fetched = fetched
            if self._path is None:
                return
            try:
                storage.write_json_atomic(self._path, {"entries": sorted(fetched)})
            except OSError as exc:
                log(f"cannot save the fetched payouts to {self._path}: {exc}")
