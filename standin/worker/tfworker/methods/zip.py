"""zip.* methods: inspecting hand-history ZIP archives the user picked or dropped, and importing
the ready ones as a collection job of mode "zip" (its course is demo/collection/).

How an archive is read, and its limits: zip_archives.py.

An import takes every ready file, whatever account it belongs to, into its owner's store (a file
of no known account is never ready); hands an earlier import brought in are left out. What it
brought in is kept when its job finishes (zip_imports.py), and only then do its files count as
"existing": a cancelled or failed import can be made again.

Statuses of an entry:
    ready        hands of a known account, not imported yet (each hand id counted once)
    existing     every hand is already imported (or listed by an earlier file of the request),
                 or the archive holds nothing at all
    corrupt      a ZIP archive that cannot be read as it is: cut short (a download that did not
                 end), a member that fails its CRC check or cannot be inflated, locked with a
                 password, or more than the one archive (two joined into one file); a copy
                 downloaded again reads
    unassigned   the owner is no account the worker knows: it is never imported by guess
    unreadable   not a regular file, not a ZIP archive, beyond the limits of zip_archives.py, or
                 no hand history inside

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
from datetime import datetime, timezone

from .. import zip_imports
from ..collect_state import import_reserved
from ..context import Context
from ..demo.collection.plan import JobPlan
from ..demo.collection.steps import working_state
from ..demo.jobs import JobEvents, new_job
from ..job_files import SavedJob
from ..protocol import MethodError, bad_request, internal_error, log
from ..registry import Registry
from ..zip_archives import Archive, Stopped, archive_entries, read_archive
from .cloud.backup import RESTORE_RUNNING, restore_running
from .collect import SETTLED_STATES

PATHS_MAX = 500
# The member of the control file that holds archives before they are read.
HOLD_MEMBER = "hold_zip"
# The member that holds an import once its files are read, before it is made ready.
HOLD_COMMIT_MEMBER = "hold_zip_commit"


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
    job.update(mode="zip", stage="validate", state=working_state("validate"))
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
    plan = JobPlan(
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
