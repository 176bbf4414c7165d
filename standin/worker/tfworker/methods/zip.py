"""zip.* methods: inspecting hand-history ZIP archives the user picked or dropped, and importing
the ready ones as a collection job of mode "zip" (its course is demo/collection.py).

An archive is read, never extracted: only a regular file, at most ARCHIVE_MAX_BYTES, at most
MEMBERS_MAX members, each hand-history member at most MEMBER_MAX_BYTES once inflated and all of
them together at most TOTAL_MAX_BYTES. A hand history is a text member whose hands begin with a
line "Poker Hand #<id>: ..."; the hero's cards are dealt on a line "Dealt to <nickname> [...]",
and the nickname dealt to most often owns the file. Hands of an All-in or Fold table name
"All-in or Fold" on their first line, which also names the tournament ("Tournament #<id>, <name>
Hold'em ...") and the time the hand was played.

An import takes every ready file, whatever account it belongs to, into its owner's store (a file
of no known account is never ready); hands an earlier import brought in are left out. What it
brought in is kept when its job finishes (zip_imports.py), and only then do its files count as
"existing": a cancelled or failed import can be made again.

Statuses of an entry:
    ready        hands of a known account, not imported yet (each hand id counted once)
    existing     every hand is already imported (or listed by an earlier file of the request),
                 or the archive holds nothing at all
    corrupt      a ZIP archive that cannot be read as it is: cut short (a download that did not
                 end), a member that fails its CRC check or cannot be inflated, or locked with a
                 password; a copy downloaded again reads
    unassigned   the owner is no account the worker knows: it is never imported by guess
    unreadable   not a regular file, not a ZIP archive, beyond the limits above, or no hand
                 history inside

Archives are read beside the request loop, never under the state lock (only what is found is
then set against the accounts), and give up once the worker is ending; an import is made ready
off it too (see import_files). While
the control file holds {"hold_zip": true}, each archive waits before it is read; while it holds
{"hold_zip_commit": true}, an import whose files are read waits before it is made ready.

Error codes:
    BAD_REQUEST        paths is not a list of 1 to PATHS_MAX texts (error.bad_request {detail})
    JOB_RUNNING        another job is unsettled (error.job_running)
    RESTORE_RUNNING    a backup is being restored; imports wait for it (error.restore_running)
    NOTHING_TO_IMPORT  none of the files is ready (error.zip_nothing_ready)
    AOF_IMPORTED       the ready files held only All-in or Fold hands, imported at once
                       (error.aof_imported {hands})
"""

from __future__ import annotations

import copy
import os
import re
import stat
import threading
import zipfile
import zlib
from collections import Counter
from dataclasses import dataclass, field
from datetime import date, datetime, timezone

from .. import zip_imports
from ..collect_state import import_reserved
from ..context import Context
from ..demo import collection
from ..demo.jobs import JobEvents, new_job
from ..job_files import SavedJob
from ..protocol import MethodError, bad_request, internal_error, log
from ..registry import Registry
from .cloud.backup import RESTORE_RUNNING, restore_running
from .collect import SETTLED_STATES

PATHS_MAX = 500
ARCHIVE_MAX_BYTES = 256 * 1024 * 1024
MEMBERS_MAX = 20_000
MEMBER_MAX_BYTES = 32 * 1024 * 1024
TOTAL_MAX_BYTES = 256 * 1024 * 1024  # inflated hand-history text read from one archive
HISTORY_SUFFIX = ".txt"
# The member of the control file that holds archives before they are read.
HOLD_MEMBER = "hold_zip"
# The member that holds an import once its files are read, before it is made ready.
HOLD_COMMIT_MEMBER = "hold_zip_commit"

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
    directory itself is (None when there is no end record)."""
    end_record = getattr(zipfile, "_EndRecData", None)  # the reader zipfile itself uses
    if end_record is None:
        return None
    record = end_record(handle)
    handle.seek(0)
    return None if record is None else record[getattr(zipfile, "_ECD_ENTRIES_TOTAL")]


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
        # be inflated, or locked: a damaged archive; anything else is no archive at all.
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


# -- the inspection --


def _paths(params: dict) -> list[str]:
    paths = params.get("paths")
    if not isinstance(paths, list) or not 1 <= len(paths) <= PATHS_MAX:
        raise bad_request("paths")
    if not all(isinstance(p, str) and p and "\0" not in p for p in paths):
        raise bad_request("paths")
    return paths


def _known_account(accounts: list[dict], nickname: str | None) -> dict | None:
    if nickname is None:
        return None
    return next((a for a in accounts if a.get("nickname") == nickname), None)


def _read_all(ctx: Context, paths: list[str]) -> list[Archive]:
    """Each file read, off the state lock; given up once the worker is ending."""
    archives = []
    try:
        for path in paths:
            if not ctx.control.wait_while(lambda m: m.get(HOLD_MEMBER) is True, ctx.stopping):
                raise Stopped
            archives.append(read_archive(path, ctx.stopping))
    except Stopped:
        raise internal_error("stopping") from None
    return archives


def _assess(
    archives: list[Archive], accounts: list[dict], seen: set[str]
) -> list[tuple[Archive, dict | None]]:
    """Each file with its status and owning account (of `accounts`); a file whose hands are all
    `seen` (imported before) or in a file before it is "existing"."""
    seen = set(seen)
    assessed = []
    for archive in archives:
        account = None
        if archive.status == "ready":
            account = _known_account(accounts, archive.nickname)
            if all(hand in seen for hand in archive.hand_ids):
                archive.status = "existing"
            elif account is None:
                archive.status = "unassigned"
            seen.update(archive.hand_ids)
        assessed.append((archive, account))
    return assessed


def _entry(ctx: Context, archive: Archive, account: dict | None) -> dict:
    owner = None
    if account is not None:
        live = ctx.live
        logged_in = (
            account["account_id"] == live.active_account_id
            and live.browser.get("status") == "connected"
        )
        owner = {
            "nickname": account["nickname"],
            "evidence": "session" if logged_in else "pending_proof",
        }
    return {
        "path": archive.path,
        "name": archive.name,
        "hands": archive.hands,
        "status": archive.status,
        "owner": owner,
    }


def inspect(ctx: Context, params: dict) -> list[dict]:
    """zip.inspect {paths}: one entry per path, in the order given."""
    paths = _paths(params)
    archives = _read_all(ctx, paths)
    seen = zip_imports.KeptImports.of(ctx).hand_ids()
    with ctx.events.lock:
        assessed = _assess(archives, ctx.live.accounts, seen)
        return [_entry(ctx, archive, account) for archive, account in assessed]


# -- the import --


def _job_id(now: datetime) -> str:
    return "job-" + now.strftime("%Y%m%d-%H%M%S-") + f"{now.microsecond // 1000:03d}-zip"


def _refuse_while_busy(ctx: Context) -> None:
    if restore_running(ctx):
        raise MethodError(RESTORE_RUNNING, "error.restore_running", {})
    job = ctx.live.job
    if import_reserved(ctx) or job is not None and job.get("state") not in SETTLED_STATES:
        raise MethodError("JOB_RUNNING", "error.job_running", {})


def import_files(ctx: Context, params: dict) -> dict:
    """zip.import {paths}: the ready files are imported by a job of mode "zip", shown through
    events, each into its owner's store; files that are not ready are left alone.

    The files are read, and the import made ready (its files assessed, the record of imports
    and the job's own file written), off the state lock: under it the import is only reserved,
    so that no other job, import or restore starts meanwhile, and then published (or the
    reservation given back, with the job's file removed, when it fails or the worker ends)."""
    paths = _paths(params)
    with ctx.events.lock:
        _refuse_while_busy(ctx)
    archives = _read_all(ctx, paths)
    with ctx.events.lock:
        # (Looked at again: another import may have begun while the files were read.)
        _refuse_while_busy(ctx)
        ctx.collection.importing = True
        accounts = copy.deepcopy(ctx.live.accounts)
    saved: SavedJob | None = None
    published = False
    try:
        held = lambda members: members.get(HOLD_COMMIT_MEMBER) is True  # noqa: E731
        if held(ctx.control.read()):
            log("zip.import: held before its commit")
        if not ctx.control.wait_while(held, ctx.stopping):
            raise internal_error("stopping")
        started, saved = _made_ready(ctx, archives, accounts)
        with ctx.events.lock:
            if ctx.stopping.is_set():
                raise internal_error("stopping")
            ctx.collection.importing = False
            published = True
            ctx.collection.take(saved)
            days = {"from": saved.job["params"]["from"], "to": saved.job["params"]["to"]}
            JobEvents(ctx).activity("job_started", "activity.job_started", days)
            ctx.collection.run_course()
            return started
    finally:
        if not published:
            if saved is not None:
                ctx.collection.files.remove(saved.job["job_id"])
            with ctx.events.lock:
                ctx.collection.importing = False


def _made_ready(
    ctx: Context, archives: list[Archive], accounts: list[dict]
) -> tuple[dict, SavedJob]:
    """The answer of an import and its job's record, written to its file; called while the
    import is reserved (no other import or job changes the record of imports meanwhile)."""
    kept = zip_imports.KeptImports.of(ctx)
    ready = [
        (a, acc)
        for a, acc in _assess(archives, accounts, kept.hand_ids())
        if a.status == "ready" and acc is not None
    ]
    if not ready:
        raise MethodError("NOTHING_TO_IMPORT", "error.zip_nothing_ready", {})
    aof = [archive for archive, _ in ready if archive.aof]
    new_aof: set[str] = set()
    if aof:
        new_aof = {hand for archive in aof for hand in archive.hand_ids} - kept.hand_ids()
        kept.add_aof(new_aof)
    now = datetime.now(timezone.utc)
    # Each file's hands that no earlier import or earlier file of this one brought in; the
    # others are counted as already saved, so that the hands offered are all accounted for.
    leave_out = kept.hand_ids()
    files = []
    duplicates = 0
    for archive, account in ready:
        if archive.aof:
            continue
        entries = archive_entries(archive, leave_out, now.date())
        hands = sum(len(entry["hand_ids"]) for entry in entries)
        duplicates += len(archive.hand_ids) - hands
        leave_out.update(archive.hand_ids)
        if hands:
            files.append((archive, account, entries, hands))
    if not files and aof:
        raise MethodError("AOF_IMPORTED", "error.aof_imported", {"hands": len(new_aof)})
    if not files:
        raise MethodError("NOTHING_TO_IMPORT", "error.zip_nothing_ready", {})
    # The job is shown as the first ready file's owner's, as the page announced it.
    account = files[0][1]
    hand_count = sum(hands for *_, hands in files)
    job = new_job(_job_id(now), {"nickname": account["nickname"], "brand": account["brand"]}, now)
    days = sorted(entry["day"] for *_, entries, _ in files for entry in entries)
    job.update(mode="zip", stage="validate", state=collection.working_state("validate"))
    job["params"].update({"from": days[0], "to": days[-1], "tz": "UTC+00:00"})
    job["params"]["files"] = len(files)
    # The archives are already at hand: nothing to find or download.
    job["counters"].update(
        archives_planned=len(files),
        archives_done=len(files),
        discovery_complete=True,
        hands_downloaded=hand_count + duplicates,
        hands_duplicate=duplicates,
    )
    plan = collection.JobPlan(
        found=len(files),
        running=0,
        archives=len(files),
        hands_new=hand_count,
        hands_named=0,  # the seats of a downloaded archive are anonymous
        hands_duplicate=duplicates,
        imports=[[archive.name, hands] for archive, _, _, hands in files],
        local=True,
        files=[
            {
                "account_id": owner["account_id"],
                "nickname": owner["nickname"],
                "brand": owner["brand"],
                "name": archive.name,
                "entries": [
                    {**entry, "nickname": owner["nickname"], "brand": owner["brand"]}
                    for entry in entries
                ],
            }
            for archive, owner, entries, _ in files
        ],
    )
    # Its file is written now; the job becomes the current one once published.
    saved = SavedJob(job, account["account_id"], 0, plan.to_json(), {})
    ctx.collection.files.save(saved)
    return {"job_id": job["job_id"], "files": len(files), "hands": hand_count}, saved


def register(registry: Registry) -> None:
    registry.method("zip.inspect", own_locking=True)(inspect)
    registry.method("zip.import", own_locking=True)(import_files)
