"""The readings of every hand of a state of the set (its decisions and seat summaries), kept
in a file under the data root so a restarted worker reads them back in a fraction of the time
playing through the hands again takes.

A file belongs to one state of the set and one version of the code that reads hands: its name
and its header carry a key made of the set's data version, the hand ids in order and the
source of the reading code, so a file of another state or an older reader is never used. The
file is plain data (a JSON header, then columns of numbers and indexes into the header's
values); anything unexpected in it makes it unused, and the readings are made again.
"""

from __future__ import annotations

import hashlib
import json
import os
import sys
import tempfile
import zlib
from array import array
from dataclasses import fields
from pathlib import Path

from ..protocol import log
from .database import View
from .decisions import Decision, HandReading, SeatHand
from .plan import DATA_VERSION

CACHE_FOLDER = Path("standin") / "analysis" / "cache"
FORMAT = 2
MAGIC = b"feltcompass decision readings\n"
# Files of other states are removed beyond this many (the newest are kept).
KEPT_FILES = 2
# The modules whose code decides what a reading holds.
READER_SOURCES = ("decisions.py", "evaluator.py", "cards.py", "codec.py", "simulator.py")

DECISION_FIELDS = tuple(f.name for f in fields(Decision) if f.name != "cell")
SEAT_FIELDS = tuple(f.name for f in fields(SeatHand))


class BadCache(ValueError):
    """A cache file that cannot be used."""


# What reading a file that is not as written can raise.
UNUSABLE = (BadCache, ValueError, TypeError, KeyError, IndexError, OverflowError, zlib.error)


def _reader_digest() -> bytes:
    h = hashlib.sha256()
    here = Path(__file__).resolve().parent
    for name in READER_SOURCES:
        h.update(name.encode())
        h.update((here / name).read_bytes())
    return h.digest()


def cache_key(view: View, salt: str = "") -> str:
    """The key of the readings of this state of the set; `salt` sets apart the keys of files
    made for one stored set (its digest) from those of the data root's own."""
    h = hashlib.sha256()
    h.update(f"{FORMAT}|{DATA_VERSION}|{sys.byteorder}|{salt}|".encode())
    h.update(_reader_digest())
    for hand in view.hands:
        h.update(hand.hand_id.encode())
        h.update(b"\0")
    return h.hexdigest()


def cache_file(folder: Path, key: str) -> Path:
    return folder / f"decisions-{key[:40]}.bin"


# -- columns --


def _json_value(value):
    if isinstance(value, frozenset):
        return {"set": sorted(value)}
    return value


def _value_of(item):
    if isinstance(item, dict):
        members = item.get("set")
        if not isinstance(members, list) or not all(isinstance(m, str) for m in members):
            raise BadCache("set value")
        return frozenset(members)
    if item is not None and not isinstance(item, (str, int, float)):
        raise BadCache("value")
    return item


def _encode_column(values: list) -> tuple[str, list | None, bytes]:
    """(kind, values of the column's indexes or None, bytes) of one column."""
    if all(type(v) is bool for v in values):
        return "b", None, bytes(values)
    if all(type(v) is int for v in values):
        return "q", None, array("q", values).tobytes()
    if all(type(v) is float for v in values):
        return "d", None, array("d", values).tobytes()
    distinct: dict = {}
    codes = array("I", (distinct.setdefault((type(v), v), len(distinct)) for v in values))
    return "v", [_json_value(v) for _, v in distinct], codes.tobytes()


ITEM_SIZES = {"b": 1, "q": 8, "d": 8, "v": 4}


def _coded(vocab, raw: bytes) -> tuple[list, array]:
    """The values of a column of indexes, and its indexes."""
    if not isinstance(vocab, list):
        raise BadCache("column values")
    table = [_value_of(item) for item in vocab]
    codes = array("I")
    codes.frombytes(raw)
    if codes and max(codes) >= len(table):
        raise BadCache("column index")
    return table, codes


def _decode_column(kind: str, vocab, raw: bytes, count: int) -> list:
    if kind == "b":
        return [b != 0 for b in raw]
    if kind in ("q", "d"):
        values = array(kind)
        values.frombytes(raw)
        return values.tolist()
    if kind == "v":
        table, codes = _coded(vocab, raw)
        return list(map(table.__getitem__, codes))
    raise BadCache(f"column kind {kind!r}")


def _encode_records(records: list, names: tuple[str, ...]) -> tuple[list, bytes]:
    header, body = [], []
    for name in names:
        kind, vocab, raw = _encode_column([getattr(r, name) for r in records])
        header.append([name, kind, vocab])
        body.append(raw)
    return header, b"".join(body)


def _decode_records(
    header, body: memoryview, at: int, count: int, names: tuple[str, ...], make
) -> tuple[list, int]:
    if not isinstance(header, list) or [
        c[0] if isinstance(c, list) and len(c) == 3 else None for c in header
    ] != list(names):
        raise BadCache("columns")
    columns = []
    for _, kind, vocab in header:
        size = ITEM_SIZES.get(kind)
        if size is None:
            raise BadCache(f"column kind {kind!r}")
        end = at + size * count
        if end > len(body):
            raise BadCache("short body")
        columns.append(_decode_column(kind, vocab, bytes(body[at:end]), count))
        at = end
    return (list(map(make, *columns)) if count else []), at


# -- files --


def write_file(
    target: Path, key: str, view: View, readings: dict[int, HandReading], level: int = 1
) -> None:
    """Writes the readings of this state of the set under `key` (a temporary file beside
    `target`, then renamed over it); `level`: of the compression."""
    hands, decisions, seats = [], [], []
    for h in view.hands:
        reading = readings[h.order]
        hands.append([h.order, reading.excluded, len(reading.decisions), len(reading.seats)])
        decisions.extend(reading.decisions)
        seats.extend(reading.seats)
    decision_columns, decision_body = _encode_records(decisions, DECISION_FIELDS)
    seat_columns, seat_body = _encode_records(seats, SEAT_FIELDS)
    header = {
        "key": key,
        "hands": hands,
        "decisions": {"count": len(decisions), "columns": decision_columns},
        "seats": {"count": len(seats), "columns": seat_columns},
    }
    head = json.dumps(header, separators=(",", ":")).encode("utf-8")
    body = zlib.compress(seat_body + decision_body, level)
    target.parent.mkdir(parents=True, exist_ok=True)
    fd, temp = tempfile.mkstemp(prefix=".decisions-", suffix=".part", dir=target.parent)
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(MAGIC)
            out.write(len(head).to_bytes(8, "little"))
            out.write(head)
            out.write(body)
            out.flush()
            os.fsync(out.fileno())
        os.replace(temp, target)
    except BaseException:
        Path(temp).unlink(missing_ok=True)
        raise


def save(folder: Path, view: View, readings: dict[int, HandReading]) -> None:
    """Writes the readings of this state of the set, and removes the files of older states
    beyond the newest few. Failures are logged, never raised."""
    try:
        key = cache_key(view)
        target = cache_file(folder, key)
        write_file(target, key, view, readings)
        older = sorted(
            (p for p in folder.glob("decisions-*.bin") if p != target),
            key=lambda p: p.stat().st_mtime,
            reverse=True,
        )
        for stale in older[KEPT_FILES - 1 :]:
            stale.unlink(missing_ok=True)
    except Exception as exc:  # a cache that cannot be written only costs time
        log(f"cannot keep the decision readings under {folder}: {exc}")


def load(folder: Path, view: View) -> dict[int, HandReading] | None:
    """The readings of this state of the set from its file, or None when there is no usable one."""
    key = cache_key(view)
    return load_file(cache_file(folder, key), key, view)


def load_file(path: Path, key: str, view: View) -> dict[int, HandReading] | None:
    """The readings of this state of the set from `path` when it holds those of `key`, else
    None (a missing file silently, any other the reason logged)."""
    try:
        data = path.read_bytes()
    except FileNotFoundError:
        return None
    except OSError as exc:
        log(f"cannot read {path}: {exc}")
        return None
    try:
        return _parse(data, key, view)
    except UNUSABLE as exc:
        log(f"unused decision readings {path.name} ({exc}); reading the hands again")
        return None


def _open(data: bytes, key: str, magic: bytes = MAGIC) -> tuple[dict, bytes]:
    """The header and the body of a file's bytes (a readings file, or one of the kind `magic`
    starts) when it holds those of `key`."""
    if not data.startswith(magic):
        raise BadCache("not a file of its kind")
    at = len(magic)
    size = int.from_bytes(data[at : at + 8], "little")
    at += 8
    header = json.loads(data[at : at + size].decode("utf-8"))
    if not isinstance(header, dict) or header.get("key") != key:
        raise BadCache("another state of the set")
    return header, data[at + size :]


# Compressed bytes inflated at a time: each step lets other threads run, where inflating a whole
# file in one call held the interpreter from them for a tenth of a second and more.
INFLATE_STEP = 1 << 16


def _inflate(compressed: bytes) -> bytes:
    """`compressed` inflated (zlib.decompress's result and errors), a step at a time."""
    inflater = zlib.decompressobj()
    view = memoryview(compressed)
    parts = [
        inflater.decompress(view[at : at + INFLATE_STEP])
        for at in range(0, len(view), INFLATE_STEP)
    ]
    parts.append(inflater.flush())
    if not inflater.eof:
        raise zlib.error("incomplete or truncated stream")
    return b"".join(parts)


def _parse(data: bytes, key: str, view: View) -> dict[int, HandReading]:
    header, compressed = _open(data, key)
    body = memoryview(_inflate(compressed))
    decisions_part, seats_part = header["decisions"], header["seats"]
    n_decisions, n_seats = decisions_part["count"], seats_part["count"]
    if not (
        isinstance(n_decisions, int)
        and isinstance(n_seats, int)
        and n_decisions >= 0
        and n_seats >= 0
    ):
        raise BadCache("counts")
    seats, at = _decode_records(seats_part["columns"], body, 0, n_seats, SEAT_FIELDS, SeatHand)
    decisions, at = _decode_records(
        decisions_part["columns"], body, at, n_decisions, DECISION_FIELDS, Decision
    )
    if at != len(body):
        raise BadCache("long body")
    hands = header["hands"]
    if not isinstance(hands, list) or [row[0] for row in hands] != [h.order for h in view.hands]:
        raise BadCache("hands")
    readings: dict[int, HandReading] = {}
    d = s = 0
    for order, excluded, nd, ns in hands:
        if excluded is not None and not isinstance(excluded, str):
            raise BadCache("exclusion")
        readings[order] = HandReading(decisions[d : d + nd], seats[s : s + ns], excluded)
        d += nd
        s += ns
    if d != n_decisions or s != n_seats:
        raise BadCache("hand counts")
    return readings


# -- the hero's decisions, apart --

HERO_MAGIC = b"feltcompass hero decisions\n"


def write_hero_file(target: Path, key: str, view: View, readings: dict[int, HandReading]) -> None:
    """Writes, under `key`, the hero's decisions of the hands of this state of the set that are
    not excluded (in time order) and why the others are excluded: the hero's part of the index
    without the readings of everyone else, a tenth of their size (a first start's Action
    Profit screens, while the index is still being built)."""
    excluded: list[list] = []
    decisions: list[Decision] = []
    for h in view.hands:
        reading = readings[h.order]
        if reading.excluded is not None:
            excluded.append([h.order, reading.excluded])
        else:
            decisions.extend(d for d in reading.decisions if d.hero)
    columns, raw = _encode_records(decisions, DECISION_FIELDS)
    header = {"key": key, "excluded": excluded, "count": len(decisions), "columns": columns}
    head = json.dumps(header, separators=(",", ":")).encode("utf-8")
    target.write_bytes(HERO_MAGIC + len(head).to_bytes(8, "little") + head + zlib.compress(raw, 9))


def read_hero_file(path: Path, key: str, view: View) -> tuple[dict[int, str], list[Decision]]:
    """Why each excluded hand of this state of the set is excluded, and the hero's decisions of
    the others in time order, from the file write_hero_file wrote under `key` (OSError, or one
    of UNUSABLE for a file that is not that)."""
    header, compressed = _open(path.read_bytes(), key, HERO_MAGIC)
    orders = {h.order for h in view.hands}
    excluded: dict[int, str] = {}
    for row in header["excluded"]:
        order, reason = row
        if order not in orders or not isinstance(reason, str):
            raise BadCache("exclusion")
        excluded[order] = reason
    count = header["count"]
    if not (isinstance(count, int) and count >= 0):
        raise BadCache("counts")
    body = memoryview(_inflate(compressed))
    decisions, at = _decode_records(header["columns"], body, 0, count, DECISION_FIELDS, Decision)
    if at != len(body):
        raise BadCache("long body")
    if any(not d.hero or d.hand not in orders or d.hand in excluded for d in decisions):
        raise BadCache("decisions")
    return excluded, decisions


# -- each player's seats, apart --

SEATS_MAGIC = b"feltcompass player seats\n"


def write_player_seats(
    target: Path, key: str, groups: dict[int, tuple[list[SeatHand], list[SeatHand]]]
) -> None:
    """Writes, under `key`, each player's (seats, the hero's seats in those hands), each
    compressed apart, so one player's are read without reading anyone else's (a first start's
    opponent pages, while the index is still being built)."""
    index, chunks, at = [], [], 0
    for player, (seats, hero) in groups.items():
        columns, raw = _encode_records(seats + hero, SEAT_FIELDS)
        head = json.dumps(
            {"seats": len(seats), "hero": len(hero), "columns": columns}, separators=(",", ":")
        ).encode("utf-8")
        chunk = zlib.compress(len(head).to_bytes(8, "little") + head + raw, 9)
        index.append([player, at, len(chunk)])
        chunks.append(chunk)
        at += len(chunk)
    head = json.dumps({"key": key, "players": index}, separators=(",", ":")).encode("utf-8")
    target.write_bytes(SEATS_MAGIC + len(head).to_bytes(8, "little") + head + b"".join(chunks))


class PlayerSeats:
    """The file write_player_seats writes, read one player at a time."""

    def __init__(self, path: Path, key: str):
        # Only the header is read now; each player's part when it is asked for.
        with path.open("rb") as handle:
            lead = handle.read(len(SEATS_MAGIC) + 8)
            size = int.from_bytes(lead[len(SEATS_MAGIC) :], "little")
            header, _ = _open(lead + handle.read(size), key, SEATS_MAGIC)
            self._start = len(lead) + size
            body_size = os.fstat(handle.fileno()).st_size - self._start
        self._path = path
        self._chunks: dict[int, tuple[int, int]] = {}
        for player, offset, length in header["players"]:
            if not all(isinstance(n, int) and n >= 0 for n in (player, offset, length)):
                raise BadCache("players")
            if offset + length > body_size:
                raise BadCache("short body")
            self._chunks[player] = (offset, length)

    def of_player(self, player: int) -> tuple[list[SeatHand], dict[int, SeatHand]] | None:
        """The player's seats in time order and the hero's seat in each of those hands that
        has one, or None when the file holds none of his."""
        place = self._chunks.get(player)
        if place is None:
            return None
        offset, length = place
        with self._path.open("rb") as handle:
            handle.seek(self._start + offset)
            compressed = handle.read(length)
        if len(compressed) != length:
            raise BadCache("short body")
        chunk = memoryview(zlib.decompress(compressed))
        size = int.from_bytes(chunk[:8], "little")
        head = json.loads(bytes(chunk[8 : 8 + size]).decode("utf-8"))
        if not isinstance(head, dict):
            raise BadCache("player header")
        n, hero = head["seats"], head["hero"]
        if not (isinstance(n, int) and isinstance(hero, int) and n >= 0 and hero >= 0):
            raise BadCache("counts")
        records, end = _decode_records(
            head["columns"], chunk, 8 + size, n + hero, SEAT_FIELDS, SeatHand
        )
        if end != len(chunk):
            raise BadCache("long body")
        return records[:n], {s.hand: s for s in records[n:]}


def player_seats(path: Path, key: str) -> PlayerSeats | None:
    """The player seats file `path` when it holds those of `key`, else None (the reason
    logged, unless the file is missing)."""
    try:
        return PlayerSeats(path, key)
    except FileNotFoundError:
        return None
    except (OSError, *UNUSABLE) as exc:
        log(f"unused player seats {path.name} ({exc})")
        return None
