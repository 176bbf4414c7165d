"""Hand-history ZIP archives as the zip.* methods read them (methods/zip.py), and the
tournament entries of their hands.

An archive is read, never extracted: only a regular file, at most ARCHIVE_MAX_BYTES, at most
MEMBERS_MAX members, each hand-history member at most MEMBER_MAX_BYTES once inflated and all of
them together at most TOTAL_MAX_BYTES. A hand history is a text member whose hands begin with a
line "Poker Hand #<id>: ..."; the hero's cards are dealt on a line "Dealt to <nickname> [...]",
and the nickname dealt to most often owns the file. Hands of an All-in or Fold table name
"All-in or Fold" on their first line, which also names the tournament ("Tournament #<id>, <name>
Hold'em ...") and the time the hand was played.
"""

from __future__ import annotations

import os
import re
import stat
import threading
import zipfile
import zlib
from collections import Counter
from dataclasses import dataclass, field
from datetime import date

ARCHIVE_MAX_BYTES = 256 * 1024 * 1024
MEMBERS_MAX = 20_000
MEMBER_MAX_BYTES = 32 * 1024 * 1024
TOTAL_MAX_BYTES = 256 * 1024 * 1024  # inflated hand-history text read from one archive
HISTORY_SUFFIX = ".txt"
# Searched in text read from the start of a line, behind a line feed (a search that begins
# with a fixed text is quick, also through long text that holds none of it).
HAND_FIND = re.compile(rb"\nPoker Hand #([A-Za-z0-9-]{1,40}):([^\n]*)")
HAND_ID_FIND = re.compile(rb"\nPoker Hand #([A-Za-z0-9-]{1,40}):")
DEALT_FIND = re.compile(rb"\nDealt to ([^\n]{1,40}?) \[")
READ_CHUNK = 64 * 1024
LINE_KEPT = 4096  # the longest unfinished line carried on to the next chunk
BOM = b"\xef\xbb\xbf"
ZIP_START = (b"PK\x03\x04", b"PK\x05\x06")  # a first member, or the end record of an empty archive
ENCRYPTED = 0x1  # the general-purpose flag of a member locked with a password
DAY = re.compile(r"(\d{4})[/-](\d{2})[/-](\d{2})(?:[ T](\d{2}):(\d{2}))?")
TOURNAMENT = re.compile(r"Tournament #(\d{1,15})(?:, (.{1,80}?) (?:Hold'em|Omaha|Short Deck))?")
AOF_MARK = "All-in or Fold"


@dataclass(frozen=True)
class HandLine:
    """What the first line of a hand tells."""

    hand_id: str
    tournament_id: int
    name: str
    day: date | None
    minute: int


def hand_line(hand_id: str, rest: str) -> HandLine:
    tournament = TOURNAMENT.search(rest)
    tournament_id = int(tournament.group(1)) if tournament else 0
    name = (tournament.group(2) or "").strip() if tournament else ""
    day, minute = None, 0
    when = DAY.search(rest)
    if when is not None:
        try:
            day = date(*(int(part) for part in when.groups()[:3]))
        except ValueError:
            day = None
        if when.group(4) is not None:
            minute = min(int(when.group(4)), 23) * 60 + min(int(when.group(5)), 59)
    return HandLine(hand_id, tournament_id, name, day, minute)


@dataclass
class Archive:
    path: str
    status: str
    hand_ids: list[str] = field(default_factory=list)  # each hand once, in the file's order
    aof: bool = False
    nickname: str | None = None
    days: list[date] = field(default_factory=list)
    lines: list[HandLine] = field(default_factory=list)  # the first line of each hand

    @property
    def name(self) -> str:
        return os.path.basename(self.path)

    @property
    def hands(self) -> int | None:
        return len(self.hand_ids) if self.status not in ("corrupt", "unreadable") else None


class _Unreadable(Exception):
    """Not an archive the worker reads: no ZIP archive, or beyond its limits."""


class _Damaged(Exception):
    """An archive that cannot be read as it is: cut short, a member that fails its check, or
    locked with a password (a copy downloaded again reads)."""


class Stopped(Exception):
    """The worker is ending: the reading gave up."""


def _open_regular(path: str):
    """The file opened for reading, when it is a regular file of a size the worker reads."""
    try:
        # Non-blocking, so that a named pipe cannot hold the worker.
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError as exc:
        raise _Unreadable from exc
    try:
        info = os.fstat(fd)
        if not stat.S_ISREG(info.st_mode) or info.st_size > ARCHIVE_MAX_BYTES:
            raise _Unreadable
        return os.fdopen(fd, "rb")
    except BaseException:
        os.close(fd)
        raise


def _member_count(handle) -> int | None:
    """The members the archive's directory announces, read from its end record before the
    directory itself is (None when there is no end record: the file is then refused as no
    archive). Raises _Damaged when the file is not one archive from its first byte to the end of
    its end record: bytes before the place its directory names (another archive joined in
    front, whose members zipfile would pass over without a word) or after the end record (a
    second archive cut short, say)."""
    names = vars(zipfile)
    end_record = names.get("_EndRecData")  # the reader zipfile itself uses
    if end_record is None:
        return None
    record = end_record(handle)
    size = handle.seek(0, os.SEEK_END)
    handle.seek(0)
    if record is None:
        return None
    at = record[names["_ECD_LOCATION"]]
    # The directory ends where the end record begins (or its 64-bit records, when it has them).
    directory_end = at
    if record[names["_ECD_SIGNATURE"]] == names["stringEndArchive64"]:
        directory_end -= names["sizeEndCentDir64"] + names["sizeEndCentDir64Locator"]
    shifted = directory_end - record[names["_ECD_SIZE"]] - record[names["_ECD_OFFSET"]]
    end = at + names["sizeEndCentDir"] + record[names["_ECD_COMMENT_SIZE"]]
    if shifted != 0 or end != size:
        raise _Damaged
    return record[names["_ECD_ENTRIES_TOTAL"]]


class _Reading:
    """What the hand-history text of one archive holds, read a chunk at a time."""

    def __init__(self, stopping: threading.Event | None):
        self._stopping = stopping
        self.inflated = 0
        self.lines: dict[bytes, HandLine] = {}  # the first line of each hand, by hand id
        self.aof = 0
        self.owners: Counter[bytes] = Counter()

    def member(self, archive: zipfile.ZipFile, info: zipfile.ZipInfo) -> None:
        if info.file_size > MEMBER_MAX_BYTES:
            raise _Unreadable
        if info.flag_bits & ENCRYPTED:
            raise _Damaged
        size = 0
        rest = b"\n"  # each piece is scanned from the start of a line, after a line feed
        with archive.open(info) as member:
            while True:
                if self._stopping is not None and self._stopping.is_set():
                    raise Stopped
                chunk = member.read(READ_CHUNK)
                if not chunk:
                    break
                if size == 0 and chunk.startswith(BOM):
                    chunk = chunk[len(BOM) :]
                size += len(chunk)
                self.inflated += len(chunk)
                if size > MEMBER_MAX_BYTES or self.inflated > TOTAL_MAX_BYTES:
                    raise _Unreadable
                text = rest + chunk
                cut = text.rfind(b"\n")
                self._scan(text, cut + 1)
                rest = text[cut:] if cut >= 0 else text
                if len(rest) > LINE_KEPT:
                    # Longer than any line looked for: it begins none, only its end is carried on.
                    rest = rest[-LINE_KEPT:]
        self._scan(rest + b"\n", len(rest) + 1)

    def _scan(self, text: bytes, end: int) -> None:
        """Takes in the lines of text[:end] (from after its first line feed)."""
        ids = HAND_ID_FIND.findall(text, 0, end)
        if ids and not self.lines.keys() >= set(ids):
            for match in HAND_FIND.finditer(text, 0, end):
                hand_id = match.group(1)
                if hand_id not in self.lines:
                    rest = match.group(2).decode("utf-8", errors="replace")
                    self.lines[hand_id] = hand_line(hand_id.decode("ascii"), rest)
                    self.aof += AOF_MARK in rest
        self.owners.update(DEALT_FIND.findall(text, 0, end))


def read_archive(path: str, stopping: threading.Event | None = None) -> Archive:
    """What one file holds; never raises for a bad file (only `Stopped`, once `stopping` is set).
    A file is read a chunk at a time and never past the limits, whatever it claims."""
    try:
        handle = _open_regular(path)
    except _Unreadable:
        return Archive(path, "unreadable")
    reading = _Reading(stopping)
    is_zip = False
    try:
        with handle:
            is_zip = handle.read(4) in ZIP_START
            handle.seek(0)
            count = _member_count(handle)
            if count is not None and count > MEMBERS_MAX:
                return Archive(path, "unreadable")
            with zipfile.ZipFile(handle) as archive:
                members = [info for info in archive.infolist() if not info.is_dir()]
                if not members:
                    # An archive with nothing in it: no hand to import.
                    return Archive(path, "existing")
                for info in members:
                    if info.filename.lower().endswith(HISTORY_SUFFIX):
                        reading.member(archive, info)
    except (zipfile.BadZipFile, zlib.error, EOFError, _Damaged):
        # Cut short (a download that did not end), a member that fails its CRC check or cannot
        # be inflated, locked, or more than the one archive: a damaged archive; anything else
        # is no archive at all.
        return Archive(path, "corrupt" if is_zip else "unreadable")
    except (_Unreadable, OSError, NotImplementedError, RuntimeError, ValueError):
        return Archive(path, "unreadable")
    if not reading.lines:
        return Archive(path, "unreadable")
    owners = reading.owners.most_common(1)
    owner = owners[0][0].decode("utf-8", errors="replace").strip() if owners else None
    lines = list(reading.lines.values())
    days = [line.day for line in lines if line.day is not None]
    return Archive(
        path,
        "ready",
        [line.hand_id for line in lines],
        reading.aof == len(lines),
        owner,
        days,
        lines,
    )


def archive_entries(archive: Archive, leave_out: set[str], today: date) -> list[dict]:
    """The tournament entries of an archive's hands (hands of one tournament on one day, in the
    archive's order), without the hands in `leave_out`; ImportedEntry records without an index."""
    groups: dict[tuple[int, str], dict] = {}
    for line in archive.lines:
        if line.hand_id in leave_out:
            continue
        day = (line.day or today).isoformat()
        group = groups.get((line.tournament_id, day))
        if group is None:
            group = groups[(line.tournament_id, day)] = {
                "tournament_id": line.tournament_id,
                "name": line.name,
                "day": day,
                "minute": line.minute,
                "hand_ids": [],
            }
        if line.hand_id not in group["hand_ids"]:
            group["hand_ids"].append(line.hand_id)
    return list(groups.values())
