"""What follows from the packaged demo set alone, worked out when the set is made
(standin/bench/make_demo_set.py) and shipped beside it, so a first start answers at once: the
readings of its hands (decision_cache's file form) and the hero's decisions among them apart,
its ICM spots, the All-in or Fold set, the list of its opponents and each opponent's seats
apart.

Each file carries a key made of what it was worked out from: the packaged set's digest (for
what follows from the set) and the source of the code that works it out. A file whose key does
not match is never used: the worker then works the data out itself, as it does for the hands
the user brings in.
"""

from __future__ import annotations

import gzip
import hashlib
import json
import weakref
from pathlib import Path
from typing import Any, Iterable

from ..protocol import log

PACKAGE = Path(__file__).resolve().parent.parent
HERE = Path(__file__).resolve().parent
READINGS_FILE = HERE / "demo_readings.bin"
HERO_FILE = HERE / "demo_hero.bin"
ICM_FILE = HERE / "demo_icm.json.gz"
AOF_FILE = HERE / "demo_aof.json.gz"
OPPONENTS_FILE = HERE / "demo_opponents.json.gz"
SEATS_FILE = HERE / "demo_seats.bin"


def file_digest(path: Path) -> str | None:
    """The SHA-256 of a file's bytes, or None when it cannot be read."""
    try:
        return hashlib.sha256(path.read_bytes()).hexdigest()
    except OSError:
        return None


def source_key(sources: Iterable[str], *parts: object) -> str:
    """A key of the worker's source files `sources` (paths under the package) and `parts`."""
    h = hashlib.sha256()
    for name in sources:
        h.update(name.encode())
        h.update((PACKAGE / name).read_bytes())
    h.update(json.dumps([str(p) for p in parts]).encode())
    return h.hexdigest()


def write_json(path: Path, key: str, payload: Any) -> None:
    """Writes `payload` under `key`, compressed (the same bytes for the same payload)."""
    raw = json.dumps({"key": key, "data": payload}, separators=(",", ":")).encode("utf-8")
    path.write_bytes(gzip.compress(raw, compresslevel=9, mtime=0))


def read_json(path: Path, key: str) -> Any:
    """The payload of the file when it was written under `key`, else None (a file of another
    state of the set is not worth a word; one that cannot be read is)."""
    try:
        stored = json.loads(gzip.decompress(path.read_bytes()))
    except FileNotFoundError:
        return None
    except (OSError, ValueError, EOFError) as exc:
        log(f"unused {path.name}: {exc}")
        return None
    if not isinstance(stored, dict) or stored.get("key") != key:
        return None
    return stored.get("data")


# The digest of the stored set each database was made from, when it was the packaged one.
_DIGESTS: "weakref.WeakKeyDictionary[Any, str]" = weakref.WeakKeyDictionary()


def made_from(db: Any, digest: str) -> None:
    """Records that `db` holds the packaged set whose file has this digest (from the start)."""
    _DIGESTS[db] = digest


def digest_of(db: Any) -> str | None:
    """The digest of the packaged set `db` holds, or None (another set, or none shipped)."""
    return _DIGESTS.get(db)
