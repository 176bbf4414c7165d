"""zip.* methods: inspecting hand-history ZIP archives the user picked or dropped, and importing
the ready ones as a collection job of mode "zip" (its course is demo/collection.py).

An archive is read, never extracted: only a regular file, at most ARCHIVE_MAX_BYTES, at most
MEMBERS_MAX members, each hand-history member at most MEMBER_MAX_BYTES once inflated and all of
them together at most TOTAL_MAX_BYTES. A hand history is a text member whose hands begin with a
line "Poker Hand #<id>: ..."; the hero's cards are dealt on a line "Dealt to <nickname> [...]",
and the nickname dealt to most often owns the file. Hands of an All-in or Fold table name
"All-in or Fold" on their first line.

Statuses of an entry:
    ready        hands of a known account, not imported yet
    existing     every hand is already imported (or listed by an earlier file of the request)
    corrupt      a member fails its CRC check or cannot be inflated
    unassigned   the owner is no account the worker knows: it is never imported by guess
    unreadable   not a regular file, not a ZIP archive, too large, or no hand history inside

Error codes:
    BAD_REQUEST        paths is not a list of 1 to PATHS_MAX texts (error.bad_request {detail})
    JOB_RUNNING        another job is unsettled (error.job_running)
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
from pathlib import Path

from ..context import Context
from ..demo import collection
from ..demo.jobs import JobEvents, new_job
from ..protocol import MethodError, bad_request
from ..registry import Registry
from ..storage import read_json, standin_dir, write_json_atomic
from .collect import SETTLED_STATES

PATHS_MAX = 500
ARCHIVE_MAX_BYTES = 256 * 1024 * 1024
MEMBERS_MAX = 5000
MEMBER_MAX_BYTES = 32 * 1024 * 1024
TOTAL_MAX_BYTES = 256 * 1024 * 1024  # inflated hand-history text read from one archive
HISTORY_SUFFIX = ".txt"
IMPORTED_FILE = "zip-imported.json"

HAND_LINE = re.compile(r"^Poker Hand #([A-Za-z0-9-]{1,40}):(.*)$", re.M)
DEALT_LINE = re.compile(r"^Dealt to (.{1,40}?) \[", re.M)
DAY = re.compile(r"(\d{4})[/-](\d{2})[/-](\d{2})")
AOF_MARK = "All-in or Fold"


@dataclass
class Archive:
    path: str
    status: str
    hand_ids: list[str] = field(default_factory=list)
    aof: bool = False
    nickname: str | None = None
    days: list[date] = field(default_factory=list)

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
    hand_ids: list[str] = []
    owners: Counter[str] = Counter()
    days: list[date] = []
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
                    hand_ids.append(match.group(1))
                    aof_hands += AOF_MARK in match.group(2)
                    day = DAY.search(match.group(2))
                    if day is not None:
                        try:
                            days.append(date(*(int(part) for part in day.groups())))
                        except ValueError:
                            pass
                owners.update(name.strip() for name in DEALT_LINE.findall(text))
    except (zipfile.BadZipFile, zlib.error, EOFError) as exc:
        # A damaged member ("Bad CRC-32", bad deflate data) inside a readable archive.
        if isinstance(exc, zipfile.BadZipFile) and not str(exc).startswith("Bad CRC"):
            return Archive(path, "unreadable")
        return Archive(path, "corrupt")
    except (_Unreadable, OSError, NotImplementedError, RuntimeError, ValueError):
        return Archive(path, "unreadable")
    if not hand_ids:
        return Archive(path, "unreadable")
    owner = owners.most_common(1)[0][0] if owners else None
    return Archive(path, "ready", hand_ids, aof_hands == len(hand_ids), owner, days)


# -- what has been imported --


def _imported_path(ctx: Context) -> Path:
    return standin_dir(ctx.data_root) / IMPORTED_FILE


def imported_hands(ctx: Context) -> set[str]:
    try:
        value = read_json(_imported_path(ctx))
    except (OSError, ValueError):
        return set()
    return {h for h in value if isinstance(h, str)} if isinstance(value, list) else set()


def _record_imported(ctx: Context, hand_ids: set[str]) -> None:
    write_json_atomic(_imported_path(ctx), sorted(imported_hands(ctx) | hand_ids))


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
    seen = imported_hands(ctx)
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
    events; files that are not ready are left alone."""
    paths = _paths(params)
    with ctx.events.lock:
        job = ctx.live.job
        if job is not None and job.get("state") not in SETTLED_STATES:
            raise MethodError("JOB_RUNNING", "error.job_running", {})
        ready = [(a, acc) for a, acc in _assess(ctx, paths) if a.status == "ready" and acc is not None]
        if not ready:
            raise MethodError("NOTHING_TO_IMPORT", "error.zip_nothing_ready", {})
        aof = [archive for archive, _ in ready if archive.aof]
        hands = [(archive, account) for archive, account in ready if not archive.aof]
        if aof:
            new_aof = {hand for archive in aof for hand in archive.hand_ids}
            _record_imported(ctx, new_aof)
        if not hands:
            raise MethodError("AOF_IMPORTED", "error.aof_imported", {"hands": len(new_aof)})
        # One job imports into one account's store: the first ready file's owner.
        account = hands[0][1]
        archives = [archive for archive, owner in hands if owner is account]
        hand_count = sum(len(archive.hand_ids) for archive in archives)
        now = datetime.now(timezone.utc)
        job = new_job(_job_id(now), {"nickname": account["nickname"], "brand": account["brand"]}, now)
        days = sorted(day for archive in archives for day in archive.days) or [now.date()]
        job.update(mode="zip", stage="validate", state=collection.working_state("validate"))
        job["params"].update({"from": days[0].isoformat(), "to": days[-1].isoformat(), "tz": "UTC+00:00"})
        job["params"]["files"] = len(archives)
        # The archives are already at hand: nothing to find or download.
        job["counters"].update(
            archives_planned=len(archives),
            archives_done=len(archives),
            discovery_complete=True,
            hands_downloaded=hand_count,
        )
        plan = collection.JobPlan(
            found=len(archives),
            running=0,
            archives=len(archives),
            hands_new=hand_count,
            hands_named=0,  # the seats of a downloaded archive are anonymous
            hands_duplicate=0,
            imports=[[archive.name, len(archive.hand_ids)] for archive in archives],
            local=True,
        )
        _record_imported(ctx, {hand for archive in archives for hand in archive.hand_ids})
        ctx.collection.adopt(job, account["account_id"], plan, {})
        span = {"from": days[0].isoformat(), "to": days[-1].isoformat()}
        JobEvents(ctx).activity("job_started", "activity.job_started", span)
        ctx.collection.run_course()
        return {"job_id": job["job_id"], "files": len(archives), "hands": hand_count}


def register(registry: Registry) -> None:
    registry.method("zip.inspect")(inspect)
    registry.method("zip.import")(import_files)
