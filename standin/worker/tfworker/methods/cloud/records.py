"""The worker's cloud records and the exchange folders the cloud methods share.

The worker prepares the files the program uploads (backup batches in cloud/backup-out,
notes requests in cloud/notes-out) and imports the pages it downloads (cloud/restore-in,
cloud/notes-in). Its own records live in one JSON file, standin/cloud/state.json, stored whole
after each change, and in standin/cloud/backed_up.jsonl beside it while a restore runs (see
`CloudState.record_backed_up`):
    installation_id   the installation's id (36 characters, four "-")
    events            recorded usage events not yet acknowledged
    backed_up         account id -> hand ids the service acknowledged
    batches           batch id -> {account, hands, path, file} prepared, not acknowledged yet
    last_backup_at    time of the last acknowledged batch
    notes_requests    prepared notes requests, oldest first
    ai_notes          "nickname\\u0000brand" -> the imported AI note {short, written_at, note_hands,
                      label, imported_at}; the opponent pages read them (data/player_notes.py)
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

from ... import storage
from ...data.service import AnalysisUnavailable
from ...events import timestamp
from ...protocol import bad_request, log

if TYPE_CHECKING:
    from ...context import Context

STATE_FILE = storage.CLOUD_RECORDS_FILE
# Hands marked backed up since the state file was last stored: one JSON line
# {"account": id, "hands": [ids]} per addition, merged into the state file by its next store.
BACKED_UP_LOG = STATE_FILE.with_name("backed_up.jsonl")
INSTALLATION_ID = re.compile(r"(?=(?:[^-]*-){4}[^-]*$)[0-9A-Fa-f-]{36}")
# A compressed page is inflated up to this much; more is refused.
INFLATE_MAX = 64 * 1024 * 1024
FILES_MAX = 10_000


def now_text() -> str:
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
    """A path the page gave: an existing regular ".json.gz" file right inside
    <root>/cloud/<folder>."""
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


def remove_file(path: Path | str, what: str) -> None:
    """Deletes a file that has served its purpose; a failure is only logged."""
    try:
        Path(path).unlink(missing_ok=True)
    except OSError as exc:
        log(f"{what} not removed: {exc}")


def count_param(params: dict, name: str, default: int, most: int) -> int:
    """A whole number from 1 to `most` (`default` when absent)."""
    value = params.get(name, default)
    if type(value) is not int or not 1 <= value <= most:
        raise bad_request(name)
    return value


def files_param(params: dict) -> list:
    """The non-empty list `files` of at most `FILES_MAX` items (each checked by the caller)."""
    files = params.get("files")
    if not isinstance(files, list) or not files or len(files) > FILES_MAX:
        raise bad_request("files")
    return files


class CloudState:
    """The worker's cloud records, stored whole after every change but the hands a restore
    marks backed up: those are appended to a log, page by page, and stored whole at its end.
    Storing the whole file after each of thousands of pages made a restore quadratic."""

    def __init__(self, root: Path):
        self.root = root
        self.path = root / STATE_FILE
        self.log_path = root / BACKED_UP_LOG
        self.lock = threading.RLock()
        self.restoring = False
        # Pages handed over for the restore the next request without `more` starts.
        self.restore_staged: list[tuple[Path, str]] = []
        # account id -> (its list in `data["backed_up"]`, the same ids as a set).
        self._backed_up_sets: dict[str, tuple[list, set]] = {}
        self.data = self._load()
        if self.log_path.exists():
            # What a restore logged before the worker ended goes into the state file now.
            self._merge_log()
            self.store_logged_hands()

    def _load(self) -> dict:
        stored = storage.read_json_or_keep_aside(self.path, "cloud records")
        data = stored if isinstance(stored, dict) else {}
        fresh: dict[str, Any] = {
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

    def _merge_log(self) -> None:
        """Adds the hands of the log to `data`; a line cut short by a crash is skipped."""
        try:
            lines = self.log_path.read_bytes().splitlines()
        except OSError as exc:
            log(f"backed-up hands log unreadable: {exc}")
            return
        for line in lines:
            try:
                entry = json.loads(line)
            except ValueError:
                continue
            if not isinstance(entry, dict):
                continue
            account, hands = entry.get("account"), entry.get("hands")
            if isinstance(account, str) and isinstance(hands, list):
                self.add_backed_up(account, [h for h in hands if isinstance(h, str)])

    def save(self) -> None:
        """Stores the records whole; the log they hold by then is no longer needed."""
        storage.write_json_atomic(self.path, self.data)
        try:
            self.log_path.unlink(missing_ok=True)
        except OSError as exc:
            log(f"backed-up hands log not removed: {exc}")

    def store_logged_hands(self) -> None:
        """Stores the records whole, the logged hands with them; should that fail, the log
        stays and the next start stores them."""
        try:
            self.save()
        except OSError as exc:
            log(f"cloud records not stored, the backed-up hands log is kept: {exc}")

    # Backed-up hands

    def add_backed_up(self, account: str, hands: list[str]) -> list[str]:
        """Marks `hands` of `account` backed up; answers those that were not yet (in memory:
        the caller stores them)."""
        kept = self.data["backed_up"].setdefault(account, [])
        cached = self._backed_up_sets.get(account)
        if cached is None or cached[0] is not kept:
            cached = (kept, set(kept))
            self._backed_up_sets[account] = cached
        known = cached[1]
        added = []
        for hand in hands:
            if hand not in known:
                known.add(hand)
                added.append(hand)
        kept.extend(added)
        return added

    def record_backed_up(self, account: str, hands: list[str]) -> None:
        """Marks `hands` of `account` backed up and has them on disk before it returns, at a
        cost that does not grow with the records: one synced line appended to the log."""
        added = self.add_backed_up(account, hands)
        if not added:
            return
        # Each line starts on a line of its own, even after one a crash cut short.
        line = "\n" + json.dumps({"account": account, "hands": added}, ensure_ascii=False)
        self.log_path.parent.mkdir(parents=True, exist_ok=True)
        with open(self.log_path, "ab") as handle:
            handle.write(line.encode("utf-8"))
            handle.flush()
            os.fsync(handle.fileno())

    # Identity

    def installation_id(self) -> str:
        with self.lock:
            current = self.data.get("installation_id")
            if not isinstance(current, str) or not is_installation_id(current):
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


def analysis_database(ctx: "Context"):
    if ctx.analysis is None:
        return None
    try:
        return ctx.analysis.database()
    except AnalysisUnavailable:
        return None
