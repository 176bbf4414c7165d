"""backup.*: batches of hands to upload, what the service acknowledged, and the restore of
downloaded pages.

Choices of this worker where the page leaves them open:
- A backup batch holds the hands of one account (`account` is its account id) and is
  acknowledged whole: `results` and `account` of the service's answer are kept as they came.
- `hands` of a downloaded backup page (its `data`, or the whole page) are counted and marked
  backed up; the demo's hands are already on this computer, so nothing else changes.
"""

from __future__ import annotations

import threading
import uuid
from pathlib import Path
from typing import TYPE_CHECKING

from ...collect_state import import_reserved
from ...data.plan import HERO_ACCOUNTS
from ...members import text_member
from ...protocol import MethodError, bad_request, log
from ..library import SETTLED_JOB_STATES
from .records import (
    CloudState,
    PageError,
    analysis_database,
    checked_exchange_file,
    cloud_state,
    count_param,
    exchange_dir,
    files_param,
    gzip_json,
    now_text,
    read_page,
    remove_file,
    write_file_atomic,
)

if TYPE_CHECKING:
    from ...context import Context

BATCHES_MAX = 50
BATCH_HANDS = 1000
BACKUP_BATCH_MAX = 6 * 1024 * 1024
RESTORE_PAGE_MAX = 64 * 1024 * 1024
# Pages one restore imports at most, over all the requests that hand them over.
RESTORE_FILES_MAX = 100_000
RESTORE_RUNNING = "RESTORE_RUNNING"
JOB_RUNNING = "JOB_RUNNING"


def hand_record(hand) -> dict:
    return {
        "hand_id": hand.hand_id,
        "played_at": hand.played_at,
        "players": hand.players,
        "level": hand.level,
        "position": hand.position,
        "cards": hand.cards,
        "board": [hand.flop, hand.turn, hand.river],
        "line": hand.line,
        "pot_bb": hand.pot_bb,
        "net_bb": hand.net_bb,
        "opponents": list(hand.opponents),
    }


def _account_hands(ctx: "Context") -> dict[str, tuple]:
    """account id -> the account's hands in time order (none without an analysis)."""
    db = analysis_database(ctx)
    if db is None:
        return {}
    by_account = db.view.by_account
    return {a.account_id: tuple(by_account.get(a.player_id, ())) for a in HERO_ACCOUNTS}


def _batch_payload(batch_id: str, account: str, hands: list) -> bytes:
    return gzip_json(
        {"batch_id": batch_id, "account_key": account, "hands": [hand_record(h) for h in hands]}
    )


def _write_batch(folder: Path, account: str, hands: list) -> list[dict]:
    """One or more batch files for these hands, each within the upload limit."""
    batch_id = str(uuid.uuid4())
    payload = _batch_payload(batch_id, account, hands)
    if len(payload) > BACKUP_BATCH_MAX and len(hands) > 1:
        half = (len(hands) + 1) // 2
        return _write_batch(folder, account, hands[:half]) + _write_batch(
            folder, account, hands[half:]
        )
    path = folder / f"{batch_id}.json.gz"
    write_file_atomic(path, payload)
    return [
        {
            "batch_id": batch_id,
            "account": account,
            "hands": [h.hand_id for h in hands],
            "path": str(path),
        }
    ]


def prepare(ctx: "Context", params: dict) -> dict:
    wanted = count_param(params, "max_batches", 10, BATCHES_MAX)
    state = cloud_state(ctx)
    folder = exchange_dir(ctx.data_root, "backup-out")
    with state.lock:
        batches: dict = state.data["batches"]
        # Batches prepared earlier and never acknowledged come first, while their files remain.
        for batch_id, batch in list(batches.items()):
            if not Path(batch["path"]).is_file():
                del batches[batch_id]
        answer = [dict(b) for b in list(batches.values())[:wanted]]
        pending = {h for b in batches.values() for h in b["hands"]}
        for account, hands in _account_hands(ctx).items():
            if len(answer) >= wanted:
                break
            done = set(state.data["backed_up"].get(account, []))
            left = [h for h in hands if h.hand_id not in done and h.hand_id not in pending]
            while left and len(answer) < wanted:
                chunk, left = left[:BATCH_HANDS], left[BATCH_HANDS:]
                try:
                    folder.mkdir(parents=True, exist_ok=True)
                    made = _write_batch(folder, account, chunk)
                except OSError as exc:
                    log(f"backup batch not written: {exc}")
                    state.save()
                    raise MethodError(
                        "DISK_WRITE_FAILED", "error.internal", {"kind": "DISK_WRITE_FAILED"}
                    ) from None
                for batch in made:
                    batches[batch["batch_id"]] = batch
                    answer.append(dict(batch))
        state.save()
    return {
        "batches": [
            {
                "batch_id": b["batch_id"],
                "path": b["path"],
                "hands": len(b["hands"]),
                "account": b["account"],
            }
            for b in answer[:wanted]
        ]
    }


def backup_ack(ctx: "Context", params: dict) -> None:
    batch_id = text_member(params, "batch_id")
    if batch_id is None:
        raise bad_request("batch_id")
    state = cloud_state(ctx)
    with state.lock:
        batch = state.data["batches"].pop(batch_id, None)
        if batch is None:
            raise bad_request("batch_id")
        state.add_backed_up(batch["account"], batch["hands"])
        state.data["last_backup_at"] = now_text()
        state.save()
        remove_file(batch["path"], "acknowledged batch file")
    return None


def backup_status(ctx: "Context", params: dict) -> dict:
    state = cloud_state(ctx)
    hands = _account_hands(ctx)
    with state.lock:
        accounts = []
        for account in ctx.live.accounts:
            account_id = account["account_id"]
            own = hands.get(account_id, ())
            ids = {h.hand_id for h in own}
            backed = sum(1 for h in state.data["backed_up"].get(account_id, []) if h in ids)
            accounts.append({"account_id": account_id, "hands": len(own), "backed_up": backed})
        return {
            "accounts": accounts,
            "last_backup_at": state.data["last_backup_at"],
            "inbox": str(exchange_dir(ctx.data_root, "restore-in")),
            "restoring": state.restoring,
        }


def forget(ctx: "Context", params: dict) -> None:
    """The service's backup was deleted: nothing counts as backed up any more."""
    state = cloud_state(ctx)
    with state.lock:
        for batch in state.data["batches"].values():
            remove_file(batch["path"], "batch file")
        state.data.update(backed_up={}, batches={}, last_backup_at=None)
        state.save()
    return None


def _end_restore(
    ctx: "Context", state: CloudState, event_code: str, message_key: str, args: dict, severity: str
):
    """The restore is over, then the page hears so: a collection may start from that event on."""
    with ctx.events.lock:
        with state.lock:
            state.restoring = False
        ctx.events.emit(
            event_code, message_key=message_key, message_args=args, severity=severity, activity=True
        )


def _restore_failed(ctx: "Context", state: CloudState, code: str) -> None:
    _end_restore(
        ctx, state, "backup_restore_failed", "activity.restore_failed", {"code": code}, "error"
    )


def run_restore(ctx: "Context", state: CloudState, files: list[tuple[Path, str]]) -> None:
    """Imports the downloaded pages one by one with progress events; ends with finished or failed.
    The pages are removed either way: a failed restore is downloaded again whole."""
    total = len(files)
    hands_seen: set[str] = set()
    failure = None
    try:
        with ctx.events.lock:
            ctx.events.emit(
                "backup_restore_started",
                message_key="activity.restore_started",
                message_args={"files": total},
                activity=True,
            )
        for done, (path, account) in enumerate(files, start=1):
            try:
                data = read_page(path, RESTORE_PAGE_MAX)
            except PageError as exc:
                failure = str(exc)
                break
            hands = data.get("hands") if isinstance(data, dict) else None
            ids = [
                h["hand_id"]
                for h in hands or []
                if isinstance(h, dict) and isinstance(h.get("hand_id"), str)
            ]
            hands_seen.update(ids)
            with ctx.events.lock, state.lock:
                if account and ids:
                    state.record_backed_up(account, ids)
                ctx.events.emit(
                    "backup_restore_progress", message_args={"done": done, "total": total}
                )
    except Exception as exc:  # the page waits for one of the two ending events
        log(f"restore failed: {exc!r}")
        failure = "INTERNAL"
    try:
        for path, _account in files:
            remove_file(path, "restored page")
        with state.lock:
            state.store_logged_hands()
        if failure is None:
            _end_restore(
                ctx,
                state,
                "backup_restore_finished",
                "activity.restore_finished",
                {"hands": len(hands_seen)},
                "success",
            )
        else:
            _restore_failed(ctx, state, failure)
    finally:
        with state.lock:
            state.restoring = False


def restore_running(ctx: "Context") -> bool:
    """Whether a restore is importing pages now (a collection waits until it is over)."""
    state = getattr(ctx, "cloud_state", None)
    return state is not None and state.restoring


def _collection_at_work(ctx: "Context") -> bool:
    """A collection that is working now; a paused, interrupted or waiting one holds still
    (and cannot go on while a restore runs)."""
    job = ctx.live.job
    return import_reserved(ctx) or job is not None and job.get("state") not in SETTLED_JOB_STATES


def restore(ctx: "Context", params: dict, background: bool = True) -> None:
    """Imports downloaded pages. A request with `more` true only hands its pages over; the next
    one without it starts the import of every page handed over, so that any number of pages
    reaches the worker in request lines of bounded size."""
    more = params.get("more", False)
    if not isinstance(more, bool):
        raise bad_request("more")
    checked = []
    for item in files_param(params):
        if not isinstance(item, dict):
            raise bad_request("files")
        account = item.get("account_key", "")
        if not isinstance(account, str):
            raise bad_request("files")
        checked.append(
            (checked_exchange_file(ctx.data_root, item.get("path"), "restore-in"), account)
        )
    state = cloud_state(ctx)
    # Under the events lock, as collections start under it: one of the two goes first.
    with ctx.events.lock, state.lock:
        if state.restoring:
            raise MethodError(RESTORE_RUNNING, "error.restore_running", {})
        if len(state.restore_staged) + len(checked) > RESTORE_FILES_MAX:
            raise bad_request("files")
        if more:
            state.restore_staged.extend(checked)
            return None
        if _collection_at_work(ctx):
            raise MethodError(JOB_RUNNING, "error.job_running", {})
        files = list(
            {path: (path, account) for path, account in state.restore_staged + checked}.values()
        )
        state.restore_staged = []
        state.restoring = True
    if background:
        threading.Thread(
            target=run_restore, args=(ctx, state, files), name="restore", daemon=True
        ).start()
    else:
        run_restore(ctx, state, files)
    return None


def restore_discard(ctx: "Context", params: dict) -> dict:
    """Forgets the pages handed over for a restore that will not start, and removes every page
    left in the inbox (refused while a restore imports them)."""
    state = cloud_state(ctx)
    with state.lock:
        if state.restoring:
            raise MethodError(RESTORE_RUNNING, "error.restore_running", {})
        state.restore_staged = []
        folder = exchange_dir(ctx.data_root, "restore-in")
        try:
            left = [e for e in folder.iterdir() if e.name.endswith((".json.gz", ".part"))]
        except OSError:
            left = []
        for entry in left:
            remove_file(entry, "abandoned restore page")
    return {"removed": len(left)}
