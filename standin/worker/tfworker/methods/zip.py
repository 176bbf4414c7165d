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
    ready        hands of a known account, not imported yet
    existing     every hand is already imported (or listed by an earlier file of the request)
    corrupt      a member fails its CRC check or cannot be inflated
    unassigned   the owner is no account the worker knows: it is never imported by guess
    unreadable   not a regular file, not a ZIP archive, too large, or no hand history inside

Error codes:
    BAD_REQUEST        paths is not a list of 1 to PATHS_MAX texts (error.bad_request {detail})
    JOB_RUNNING        another job is unsettled (error.job_running)
    RESTORE_RUNNING    a backup is being restored; imports wait for it (error.restore_running)
    NOTHING_TO_IMPORT  none of the files is ready (error.zip_nothing_ready)
    AOF_IMPORTED       the ready files held only All-in or Fold hands, imported at once
                       (error.aof_imported {hands})
"""

from __future__ import annotations

import os
import re
import stat
import zipfile
import zlib
from collections import Counter
from dataclasses import dataclass, field
from datetime import date, datetime, timezone

from .. import zip_imports
from ..context import Context
from ..demo import collection
from ..demo.jobs import JobEvents, new_job
from ..protocol import MethodError, bad_request
from ..registry import Registry
from .cloud import RESTORE_RUNNING, restore_running
from .collect import SETTLED_STATES

PATHS_MAX = 500
ARCHIVE_MAX_BYTES = 256 * 1024 * 1024
MEMBERS_MAX = 5000
MEMBER_MAX_BYTES = 32 * 1024 * 1024
TOTAL_MAX_BYTES = 256 * 1024 * 1024  # inflated hand-history text read from one archive
HISTORY_SUFFIX = ".txt"

HAND_LINE = re.compile(r"^Poker Hand #([A-Za-z0-9-]{1,40}):(.*)$", re.M)
DEALT_LINE = re.compile(r"^Dealt to (.{1,40}?) \[", re.M)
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
    hand_ids: list[str] = field(default_factory=list)
    aof: bool = False
    nickname: str | None = None
    days: list[date] = field(default_factory=list)
    lines: list[HandLine] = field(default_factory=list)

    @property
    def name(self) -> str:
        return os.path.basename(self.path)

    @property
    def hands(self) -> int | None:
        return len(self.hand_ids) if self.status not in ("corrupt", "unreadable") else None


class _Unreadable(Exception):
    pass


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


def _read_member(archive: zipfile.ZipFile, info: zipfile.ZipInfo) -> str:
    if info.file_size > MEMBER_MAX_BYTES:
        raise _Unreadable
    with archive.open(info) as member:
        data = member.read(MEMBER_MAX_BYTES + 1)
    if len(data) > MEMBER_MAX_BYTES:
        raise _Unreadable
    return data.decode("utf-8-sig", errors="replace")


def read_archive(path: str) -> Archive:
    """What one file holds; never raises for a bad file."""
    try:
        handle = _open_regular(path)
    except _Unreadable:
        return Archive(path, "unreadable")
    lines: list[HandLine] = []
    owners: Counter[str] = Counter()
    aof_hands = 0
    inflated = 0
    try:
        with handle, zipfile.ZipFile(handle) as archive:
            members = archive.infolist()
            if len(members) > MEMBERS_MAX:
                return Archive(path, "unreadable")
            for info in members:
                if info.is_dir() or not info.filename.lower().endswith(HISTORY_SUFFIX):
                    continue
                text = _read_member(archive, info)
                inflated += len(text)
                if inflated > TOTAL_MAX_BYTES:
                    return Archive(path, "unreadable")
                for match in HAND_LINE.finditer(text):
                    lines.append(hand_line(match.group(1), match.group(2)))
                    aof_hands += AOF_MARK in match.group(2)
                owners.update(name.strip() for name in DEALT_LINE.findall(text))
    except (zipfile.BadZipFile, zlib.error, EOFError) as exc:
        # A damaged member ("Bad CRC-32", bad deflate data) inside a readable archive.
        if isinstance(exc, zipfile.BadZipFile) and not str(exc).startswith("Bad CRC"):
            return Archive(path, "unreadable")
        return Archive(path, "corrupt")
    except (_Unreadable, OSError, NotImplementedError, RuntimeError, ValueError):
        return Archive(path, "unreadable")
    if not lines:
        return Archive(path, "unreadable")
    owner = owners.most_common(1)[0][0] if owners else None
    hand_ids = [line.hand_id for line in lines]
    days = [line.day for line in lines if line.day is not None]
    return Archive(path, "ready", hand_ids, aof_hands == len(lines), owner, days, lines)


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


def _known_account(ctx: Context, nickname: str | None) -> dict | None:
    if nickname is None:
        return None
    return next((a for a in ctx.live.accounts if a.get("nickname") == nickname), None)


def _assess(ctx: Context, paths: list[str]) -> list[tuple[Archive, dict | None]]:
    """Each file with its status and owning account; a later copy of the same hands is "existing"."""
    seen = zip_imports.KeptImports.of(ctx).hand_ids()
    assessed = []
    for path in paths:
        archive = read_archive(path)
        account = None
        if archive.status == "ready":
            account = _known_account(ctx, archive.nickname)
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
        logged_in = account["account_id"] == live.active_account_id and live.browser.get("status") == "connected"
        owner = {"nickname": account["nickname"], "evidence": "session" if logged_in else "pending_proof"}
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
    with ctx.events.lock:
        return [_entry(ctx, archive, account) for archive, account in _assess(ctx, paths)]


# -- the import --


def _job_id(now: datetime) -> str:
    return "job-" + now.strftime("%Y%m%d-%H%M%S-") + f"{now.microsecond // 1000:03d}-zip"


def import_files(ctx: Context, params: dict) -> dict:
    """zip.import {paths}: the ready files are imported by a job of mode "zip", shown through
    events, each into its owner's store; files that are not ready are left alone."""
    paths = _paths(params)
    with ctx.events.lock:
        if restore_running(ctx):
            raise MethodError(RESTORE_RUNNING, "error.restore_running", {})
        job = ctx.live.job
        if job is not None and job.get("state") not in SETTLED_STATES:
            raise MethodError("JOB_RUNNING", "error.job_running", {})
        kept = zip_imports.KeptImports.of(ctx)
        ready = [(a, acc) for a, acc in _assess(ctx, paths) if a.status == "ready" and acc is not None]
        if not ready:
            raise MethodError("NOTHING_TO_IMPORT", "error.zip_nothing_ready", {})
        aof = [archive for archive, _ in ready if archive.aof]
        new_aof: set[str] = set()
        if aof:
            new_aof = {hand for archive in aof for hand in archive.hand_ids}
            kept.add_aof(new_aof)
        now = datetime.now(timezone.utc)
        # Each file's hands that no earlier import or earlier file of this one brought in.
        leave_out = kept.hand_ids()
        files = []
        for archive, account in ready:
            if archive.aof:
                continue
            entries = archive_entries(archive, leave_out, now.date())
            hands = sum(len(entry["hand_ids"]) for entry in entries)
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
            hands_downloaded=hand_count,
        )
        plan = collection.JobPlan(
            found=len(files),
            running=0,
            archives=len(files),
            hands_new=hand_count,
            hands_named=0,  # the seats of a downloaded archive are anonymous
            hands_duplicate=0,
            imports=[[archive.name, hands] for archive, _, _, hands in files],
            local=True,
            files=[
                {
                    "account_id": owner["account_id"],
                    "nickname": owner["nickname"],
                    "brand": owner["brand"],
                    "name": archive.name,
                    "entries": [{**entry, "nickname": owner["nickname"], "brand": owner["brand"]} for entry in entries],
                }
                for archive, owner, entries, _ in files
            ],
        )
        ctx.collection.adopt(job, account["account_id"], plan, {})
        JobEvents(ctx).activity("job_started", "activity.job_started", {"from": days[0], "to": days[-1]})
        ctx.collection.run_course()
        return {"job_id": job["job_id"], "files": len(files), "hands": hand_count}


def register(registry: Registry) -> None:
    registry.method("zip.inspect")(inspect)
    registry.method("zip.import")(import_files)
