"""cloud.*, telemetry.record/take/ack, backup.* and notes.request* methods: what the page's
cloud engines send to the worker and read from it.

The worker prepares the files the program uploads (backup batches in cloud/backup-out,
notes requests in cloud/notes-out) and imports the pages it downloads (cloud/restore-in,
cloud/notes-in). Its own records live in one JSON file, standin/cloud/state.json:
    installation_id   the installation's id (36 characters, four "-")
    events            recorded usage events not yet acknowledged
    backed_up         account id -> hand ids the service acknowledged
    batches           batch id -> {account, hands, path, file} prepared, not acknowledged yet
    last_backup_at    time of the last acknowledged batch
    notes_requests    prepared notes requests, oldest first
    ai_notes          "nickname\\u0000brand" -> the imported AI note {short, written_at, note_hands,
                      label, imported_at}; the opponent pages read them (data/player_notes.py)

Choices of this worker where the page leaves them open:
- A backup batch holds the hands of one account (`account` is its account id) and is
  acknowledged whole: `results` and `account` of the service's answer are kept as they came.
- `hands` of a downloaded backup page (its `data`, or the whole page) are counted and marked
  backed up; the demo's hands are already on this computer, so nothing else changes.
- An imported notes page's `notes` ({nickname, brand, short, and optionally written_at,
  note_hands, label}) are kept per opponent and replace his earlier AI note; notes for
  opponents this computer does not know are counted as `queued` and show once he is known.
  Each import is announced by the event notes_imported, a page that cannot be read by
  notes_import_failed, so the page reads the notes again.
"""

from __future__ import annotations

import gzip
import json
import os
import re
import threading
import uuid
from datetime import datetime, timezone
from pathlib import Path
from typing import TYPE_CHECKING, Any

from .. import storage
from ..data.plan import HERO_ACCOUNTS
from ..data.player_notes import imported_ai_note, imported_note_key, minute_text
from ..data.service import AnalysisUnavailable
from ..events import timestamp
from ..members import text_member
from ..protocol import MethodError, bad_request, log
from ..registry import Registry
from .library import SETTLED_JOB_STATES

if TYPE_CHECKING:
    from ..context import Context

STATE_FILE = storage.CLOUD_RECORDS_FILE
INSTALLATION_ID = re.compile(r"(?=(?:[^-]*-){4}[^-]*$)[0-9A-Fa-f-]{36}")
EVENT_NAME = re.compile(r"[a-z0-9_]{1,64}")
EVENTS_KEPT = 1000
TAKE_MAX = 1000
BATCHES_MAX = 50
BATCH_HANDS = 1000
BACKUP_BATCH_MAX = 6 * 1024 * 1024
NOTES_REQUEST_MAX = 25 * 1024 * 1024
NOTES_PAGE_MAX = 8 * 1024 * 1024
RESTORE_PAGE_MAX = 64 * 1024 * 1024
# A compressed page is inflated up to this much; more is refused.
INFLATE_MAX = 64 * 1024 * 1024
OPPONENTS_MAX = 500
NAME_MAX = 200
FILES_MAX = 10_000
# Pages one restore imports at most, over all the requests that hand them over.
RESTORE_FILES_MAX = 100_000
RESTORE_RUNNING = "RESTORE_RUNNING"
JOB_RUNNING = "JOB_RUNNING"
NOTES_PAYLOAD_TOO_LARGE = "NOTES_PAYLOAD_TOO_LARGE"


def _now() -> str:
    return timestamp(datetime.now(timezone.utc))


def is_installation_id(value: Any) -> bool:
    return isinstance(value, str) and INSTALLATION_ID.fullmatch(value) is not None


def gzip_json(value: Any) -> bytes:
    text = json.dumps(value, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
    return gzip.compress(text.encode("utf-8"), compresslevel=6, mtime=0)


def write_file_atomic(path: Path, payload: bytes) -> None:
    """Writes a sibling ".part" file, then renames it to `path` (never a half-written file)."""
    part = path.with_suffix(".part")
    with open(part, "wb") as handle:
        handle.write(payload)
        handle.flush()
        os.fsync(handle.fileno())
    os.replace(part, path)


class PageError(ValueError):
    """A downloaded page that cannot be read; the text is the code."""


def read_page(path: Path, limit: int) -> Any:
    """The page's `data` member, or the whole page when it has none (gzip JSON, size-checked)."""
    try:
        if path.stat().st_size > limit:
            raise PageError("PAGE_TOO_LARGE")
        with gzip.open(path, "rb") as handle:
            raw = handle.read(INFLATE_MAX + 1)
    except (OSError, EOFError, gzip.BadGzipFile) as exc:
        raise PageError("BAD_FILE") from exc
    if len(raw) > INFLATE_MAX:
        raise PageError("PAGE_TOO_LARGE")
    try:
        value = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, ValueError, RecursionError) as exc:
        raise PageError("BAD_FILE") from exc
    if isinstance(value, dict) and "data" in value:
        return value["data"]
    return value


def exchange_dir(root: Path, name: str) -> Path:
    return root / storage.CLOUD_FOLDER / name


def checked_exchange_file(root: Path, text: Any, folder: str) -> Path:
    """A path the page gave: an existing regular ".json.gz" file right inside <root>/cloud/<folder>."""
    if not isinstance(text, str) or not text:
        raise bad_request("files")
    path = Path(text)
    name = path.name
    if not name.endswith(".json.gz") or name.startswith(".") or "\\" in name:
        raise bad_request("files")
    try:
        wanted = exchange_dir(root, folder).resolve(strict=True)
        parent = path.parent.resolve(strict=True)
        if parent != wanted or path.is_symlink() or not (parent / name).is_file():
            raise bad_request("files")
    except OSError:
        raise bad_request("files") from None
    return parent / name


def _remove(path: Path | str, what: str) -> None:
    """Deletes a file that has served its purpose; a failure is only logged."""
    try:
        Path(path).unlink(missing_ok=True)
    except OSError as exc:
        log(f"{what} not removed: {exc}")


def _count(params: dict, name: str, default: int, most: int) -> int:
    """A whole number from 1 to `most` (`default` when absent)."""
    value = params.get(name, default)
    if type(value) is not int or not 1 <= value <= most:
        raise bad_request(name)
    return value


def _files(params: dict) -> list:
    """The non-empty list `files` of at most `FILES_MAX` items (each checked by the caller)."""
    files = params.get("files")
    if not isinstance(files, list) or not files or len(files) > FILES_MAX:
        raise bad_request("files")
    return files


class CloudState:
    """The worker's cloud records, stored whole after every change."""

    def __init__(self, root: Path):
        self.root = root
        self.path = root / STATE_FILE
        self.lock = threading.RLock()
        self.restoring = False
        # Pages handed over for the restore the next request without `more` starts.
        self.restore_staged: list[tuple[Path, str]] = []
        self.data = self._load()

    def _load(self) -> dict:
        stored = storage.read_json_or_keep_aside(self.path, "cloud records")
        data = stored if isinstance(stored, dict) else {}
        fresh = {
            "installation_id": None,
            "events": [],
            "backed_up": {},
            "batches": {},
            "last_backup_at": None,
            "notes_requests": [],
            "ai_notes": {},
        }
        for key, default in fresh.items():
            if default is not None and not isinstance(data.get(key), type(default)):
                data[key] = default
            data.setdefault(key, default)
        if not isinstance(data["last_backup_at"], str):
            data["last_backup_at"] = None
        # Records this worker cannot read are dropped rather than failing every later call.
        data["batches"] = {
            k: b
            for k, b in data["batches"].items()
            if isinstance(b, dict)
            and isinstance(b.get("path"), str)
            and isinstance(b.get("account"), str)
            and isinstance(b.get("hands"), list)
            and b.get("batch_id") == k
        }
        data["notes_requests"] = [
            r
            for r in data["notes_requests"]
            if isinstance(r, dict)
            and all(isinstance(r.get(f), str) for f in ("request_id", "status", "path"))
            and isinstance(r.get("details"), list)
        ]
        data["events"] = [
            e for e in data["events"] if isinstance(e, dict) and isinstance(e.get("event_id"), str)
        ]
        data["backed_up"] = {k: v for k, v in data["backed_up"].items() if isinstance(v, list)}
        return data

    def save(self) -> None:
        storage.write_json_atomic(self.path, self.data)

    # Identity

    def installation_id(self) -> str:
        with self.lock:
            current = self.data.get("installation_id")
            if not is_installation_id(current):
                current = str(uuid.uuid4())
                self.data["installation_id"] = current
                self.save()
            return current


def cloud_state(ctx: "Context") -> CloudState:
    state = getattr(ctx, "cloud_state", None)
    if state is None or state.root != ctx.data_root:
        state = CloudState(ctx.data_root)
        ctx.cloud_state = state
    return state


def _database(ctx: "Context"):
    if ctx.analysis is None:
        return None
    try:
        return ctx.analysis.database()
    except AnalysisUnavailable:
        return None


# cloud.identity


def identity(ctx: "Context", params: dict) -> dict:
    return {"installation_id": cloud_state(ctx).installation_id()}


# telemetry.record / take / ack


def record(ctx: "Context", params: dict) -> None:
    name = params.get("name")
    props = params.get("props", {})
    if not isinstance(name, str) or EVENT_NAME.fullmatch(name) is None:
        raise bad_request("name")
    if props is None:
        props = {}
    if not isinstance(props, dict):
        raise bad_request("props")
    state = cloud_state(ctx)
    with state.lock:
        events = state.data["events"]
        events.append({"event_id": str(uuid.uuid4()), "name": name, "props": props, "ts": _now()})
        del events[: max(0, len(events) - EVENTS_KEPT)]
        state.save()
    return None


def take(ctx: "Context", params: dict) -> dict:
    count = _count(params, "max", 100, TAKE_MAX)
    state = cloud_state(ctx)
    with state.lock:
        return {"events": [dict(e) for e in state.data["events"][:count]]}


def ack(ctx: "Context", params: dict) -> None:
    ids = params.get("event_ids")
    if not isinstance(ids, list) or not all(isinstance(i, str) for i in ids):
        raise bad_request("event_ids")
    gone = set(ids)
    state = cloud_state(ctx)
    with state.lock:
        events = state.data["events"]
        kept = [e for e in events if e.get("event_id") not in gone]
        if len(kept) != len(events):
            state.data["events"] = kept
            state.save()
    return None


# backup.*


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
    db = _database(ctx)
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
    wanted = _count(params, "max_batches", 10, BATCHES_MAX)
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
        done = state.data["backed_up"].setdefault(batch["account"], [])
        known = set(done)
        done.extend(h for h in batch["hands"] if h not in known)
        state.data["last_backup_at"] = _now()
        state.save()
        _remove(batch["path"], "acknowledged batch file")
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
            _remove(batch["path"], "batch file")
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
                    kept = state.data["backed_up"].setdefault(account, [])
                    known = set(kept)
                    kept.extend(i for i in ids if i not in known)
                    state.save()
                ctx.events.emit(
                    "backup_restore_progress", message_args={"done": done, "total": total}
                )
    except Exception as exc:  # the page waits for one of the two ending events
        log(f"restore failed: {exc!r}")
        failure = "INTERNAL"
    try:
        for path, _account in files:
            _remove(path, "restored page")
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
    return job is not None and job.get("state") not in SETTLED_JOB_STATES


def restore(ctx: "Context", params: dict, background: bool = True) -> None:
    """Imports downloaded pages. A request with `more` true only hands its pages over; the next
    one without it starts the import of every page handed over, so that any number of pages
    reaches the worker in request lines of bounded size."""
    more = params.get("more", False)
    if not isinstance(more, bool):
        raise bad_request("more")
    checked = []
    for item in _files(params):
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
            _remove(entry, "abandoned restore page")
    return {"removed": len(left)}


# notes.request*


def _public_request(item: dict) -> dict:
    return {
        "request_id": item["request_id"],
        "status": item["status"],
        "path": item["path"],
        "details": item["details"],
        "created_at": item["created_at"],
        "sent_at": item.get("sent_at"),
        "imported_at": item.get("imported_at"),
        "import_error": item.get("import_error"),
    }


def _find_request(state: CloudState, params: dict) -> dict:
    request_id = text_member(params, "request_id")
    if request_id is None:
        raise bad_request("request_id")
    for item in state.data["notes_requests"]:
        if item["request_id"] == request_id:
            return item
    raise bad_request("request_id")


def _opponent_hands(ctx: "Context") -> dict[tuple[str, str], Any]:
    db = _database(ctx)
    if db is None:
        return {}
    from ..data.opponents import opponent_table

    return {(o.nickname, o.brand): o for o in opponent_table(db).by_id.values()}


def seat_record(seat) -> dict:
    """What a notes request tells of one of the opponent's hands."""
    return {
        "position": seat.position,
        "line": seat.line,
        "flags": sorted(seat.flags),
        "net_bb": seat.net_bb,
        "eff_stack_bb": seat.eff_stack_bb,
        "preflop": seat.pf_sit,
        "shown": seat.cards,
    }


def request_prepare(ctx: "Context", params: dict) -> dict:
    opponents = params.get("opponents")
    if not isinstance(opponents, list) or not 1 <= len(opponents) <= OPPONENTS_MAX:
        raise bad_request("opponents")
    details = []
    for item in opponents:
        if not isinstance(item, dict):
            raise bad_request("opponents")
        nickname, brand = item.get("nickname"), item.get("brand")
        if not all(isinstance(v, str) and 0 < len(v) <= NAME_MAX for v in (nickname, brand)):
            raise bad_request("opponents")
        if {"nickname": nickname, "brand": brand} not in details:
            details.append({"nickname": nickname, "brand": brand})
    known = _opponent_hands(ctx)
    request_id = str(uuid.uuid4())
    body = []
    for d in details:
        opponent = known.get((d["nickname"], d["brand"]))
        seats = opponent.seats if opponent is not None else []
        body.append(
            {
                **d,
                "type": opponent.type if opponent else "unknown",
                "hands": [seat_record(s) for s in seats],
            }
        )
    payload = gzip_json({"request_id": request_id, "opponents": body})
    if len(payload) > NOTES_REQUEST_MAX:
        raise MethodError(NOTES_PAYLOAD_TOO_LARGE, "error.notes_payload_too_large", {})
    path = exchange_dir(ctx.data_root, "notes-out") / f"{request_id}.json.gz"
    state = cloud_state(ctx)
    with state.lock:
        try:
            path.parent.mkdir(parents=True, exist_ok=True)
            write_file_atomic(path, payload)
        except OSError as exc:
            log(f"notes request not written: {exc}")
            raise MethodError(
                "DISK_WRITE_FAILED", "error.internal", {"kind": "DISK_WRITE_FAILED"}
            ) from None
        state.data["notes_requests"].append(
            {
                "request_id": request_id,
                "status": "prepared",
                "path": str(path),
                "details": details,
                "created_at": _now(),
            }
        )
        state.save()
    return {"request_id": request_id, "path": str(path), "details": details}


def request_sent(ctx: "Context", params: dict) -> None:
    state = cloud_state(ctx)
    with state.lock:
        item = _find_request(state, params)
        if item["status"] == "prepared":
            item.update(status="sent", sent_at=_now())
            state.save()
        _remove(item["path"], "sent notes request file")
    return None


def request_discard(ctx: "Context", params: dict) -> None:
    state = cloud_state(ctx)
    with state.lock:
        item = _find_request(state, params)
        if item["status"] != "prepared":
            raise bad_request("request_id")
        state.data["notes_requests"].remove(item)
        state.save()
        _remove(item["path"], "discarded notes request file")
    return None


def requests(ctx: "Context", params: dict) -> dict:
    state = cloud_state(ctx)
    with state.lock:
        return {
            "requests": [_public_request(i) for i in state.data["notes_requests"]],
            "in_dir": str(exchange_dir(ctx.data_root, "notes-in")),
        }


def _announce_notes(
    ctx: "Context", event_code: str, message_key: str, count: int, severity: str
) -> None:
    with ctx.events.lock:
        ctx.events.emit(
            event_code,
            message_key=message_key,
            message_args={"count": count},
            severity=severity,
            activity=True,
        )


def request_import(ctx: "Context", params: dict) -> dict:
    paths = [checked_exchange_file(ctx.data_root, f, "notes-in") for f in _files(params)]
    state = cloud_state(ctx)
    with state.lock:
        item = _find_request(state, params)
    notes: list = []
    try:
        for path in paths:
            data = read_page(path, NOTES_PAGE_MAX)
            found = data.get("notes") if isinstance(data, dict) else None
            if not isinstance(found, list):
                raise PageError("BAD_FILE")
            notes.extend(n for n in found if isinstance(n, dict))
    except PageError as exc:
        with state.lock:
            item["import_error"] = str(exc)
            state.save()
        _announce_notes(ctx, "notes_import_failed", "activity.notes_failed", 1, "warn")
        return {"imported": 0, "queued": 0}
    known = _opponent_hands(ctx)
    imported = queued = 0
    now = _now()
    with state.lock:
        for raw in notes:
            nickname, brand = raw.get("nickname"), raw.get("brand")
            if not all(isinstance(v, str) and 0 < len(v) <= NAME_MAX for v in (nickname, brand)):
                continue
            opponent = known.get((nickname, brand))
            hands_now = len(opponent.seats) if opponent is not None else None
            note = imported_ai_note(raw, minute_text(now), hands_now)
            if note is None:
                continue
            state.data["ai_notes"][imported_note_key(nickname, brand)] = {
                **note,
                "imported_at": now,
            }
            if opponent is not None:
                imported += 1
            else:
                queued += 1
        item.update(imported_at=now, import_error=None)
        state.save()
    for path in paths:
        _remove(path, "imported notes page")
    if imported or queued:
        _announce_notes(
            ctx, "notes_imported", "activity.notes_imported", imported + queued, "success"
        )
    return {"imported": imported, "queued": queued}


def register(registry: Registry) -> None:
    registry.method("cloud.identity")(identity)
    registry.method("telemetry.record")(record)
    registry.method("telemetry.take")(take)
    registry.method("telemetry.ack")(ack)
    registry.method("backup.prepare")(prepare)
    registry.method("backup.ack")(backup_ack)
    registry.method("backup.status")(backup_status)
    registry.method("backup.restore")(restore)
    registry.method("backup.restore_discard")(restore_discard)
    registry.method("backup.forget")(forget)
    registry.method("notes.requests")(requests)
    registry.method("notes.request_prepare")(request_prepare)
    registry.method("notes.request_sent")(request_sent)
    registry.method("notes.request_discard")(request_discard)
    registry.method("notes.request_import")(request_import)
