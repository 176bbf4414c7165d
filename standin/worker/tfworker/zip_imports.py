"""What ZIP imports and collections have brought in, kept under the data root so that a
worker started again still has it, and counts exactly what it counted before:

<data root>/standin/scenarios/<scenario>/zip-imports.json
    {"imports": [one record per finished ZIP import or collection, oldest first],
     "aof_hands": [ids of the All-in or Fold hands imported at once]}
<data root>/standin/scenarios/<scenario>/imported-hands/<job id>.bin
    the hands a ZIP import added to the analysis set, as played (data/imports.py)

A ZIP import's record: {"job_id", "finished_at", "files": [{"account_id", "nickname", "brand",
"entries": [ImportedEntry records (data/imports.py)]}], "stopped": true when it was stopped for
good}. Each file went into its owner's store; the entries of the analysis set's hero accounts
are also hands of the analysis.

A collection's record (kind "collection", see `CollectedHands`): the entries of the batch
(data/database.py) it added to the analysis set, and what it credited to its owner's store
and to the analysis status. It is kept when the collection finishes, and when it is stopped
for good after importing hands ("stopped": true).

A job is kept once: committing it again (a worker that ended after keeping it but before it
removed the job's own file resumes it at its end) changes nothing and answers what was kept.
Whether its record says it ended or was stopped decides where such a job goes on: to its end,
or to its stop (collect_state.py).

At start the records are laid over the scenario's accounts (hands, days, last collection)
and analysis status; an owner the scenario does not list is listed again, not logged in, so
that logging in finds its hands. Once the analysis set is read it takes their hands in again,
in the order they came in, so the set is the same state as before (the same hands in the same
order: the decision readings kept for it, data/decision_cache.py, are used again); a ZIP
import's hands are read as they were played, not played again.
"""

from __future__ import annotations

import dataclasses
import threading
from dataclasses import dataclass, field
from pathlib import Path
from typing import TYPE_CHECKING, Iterable

from . import storage
from .data import collections_held
from .data.service import AnalysisUnavailable
from .data.imports import (
    IMPORT_INDEX_BASE,
    ImportedEntry,
    hero_index,
    join_parts,
    keep_played,
    play,
    played_import,
)
from .protocol import log

if TYPE_CHECKING:
    from .context import Context
    from .live import LiveState

IMPORTS_FILE = "zip-imports.json"
PLAYED_FOLDER = "imported-hands"
# The kind of a collection's record; a ZIP import's record has none.
COLLECTION = "collection"
# How a kept job came to be kept (`KeptImports.ending_of`): at its end, or stopped for good.
ENDED = "ended"
STOPPED = "stopped"
# The file is read, and changed (read, then written whole), by one thread at a time: an import
# is made ready off the state lock, beside a collection that may be kept under it.
_CHANGING = threading.RLock()


@dataclass(frozen=True)
class CollectedHands:
    """What one collection brought in."""

    job_id: str
    finished_at: str
    account_id: str | None  # the owner's store, credited with the hands
    batch_entries: tuple[int, ...]  # entries of the collected batch it added to the analysis set
    hands: int  # hands credited to the owner
    named: int  # of them with every opponent named
    analysed: int  # of them added to the analysis status
    first_day: str | None = None  # the days it covered, when it ran to its end
    last_day: str | None = None
    nickname: str | None = None  # the owner's, to list it again at the next start
    brand: str | None = None
    stopped: bool = False  # kept when the collection was stopped for good, not at its end

    def to_json(self) -> dict:
        value = dataclasses.asdict(self)
        value["batch_entries"] = list(self.batch_entries)
        value["kind"] = COLLECTION
        return value

    @classmethod
    def from_json(cls, value: dict) -> "CollectedHands":
        """Raises ValueError for a record that is not one."""
        entries = value.get("batch_entries")
        numbers = [value.get(k) for k in ("hands", "named", "analysed")]
        texts = [value.get(k) for k in ("account_id", "first_day", "last_day", "nickname", "brand")]
        if (
            not isinstance(value.get("job_id"), str)
            or not isinstance(value.get("finished_at"), str)
            or not isinstance(entries, list)
            or not all(type(i) is int for i in entries)
            or not all(type(n) is int and n >= 0 for n in numbers)
            or not all(t is None or isinstance(t, str) for t in texts)
            or not isinstance(value.get("stopped", False), bool)
        ):
            raise ValueError("not a collection record")
        names = {f.name for f in dataclasses.fields(cls)}
        fields = {k: v for k, v in value.items() if k in names}
        fields["batch_entries"] = tuple(entries)
        return cls(**fields)


def imports_path(root: Path, scenario: str) -> Path:
    return storage.standin_dir(root) / "scenarios" / scenario / IMPORTS_FILE


def played_folder(path: Path) -> Path:
    """Where the played hands of the imports kept in the file `path` are kept."""
    return path.parent / PLAYED_FOLDER


class KeptImports:
    def __init__(self, path: Path):
        self.path = path

    @classmethod
    def of(cls, ctx: "Context") -> "KeptImports":
        return cls(imports_path(ctx.data_root, ctx.scenario))

    def read(self) -> dict:
        """The kept records; a file that cannot be read counts as none and is kept aside, so
        that the next import does not write over it."""
        with _CHANGING:
            value = storage.read_json_or_keep_aside(self.path, "kept ZIP imports")
        if not isinstance(value, dict):
            value = {}
        imports = [r for r in value.get("imports") or [] if isinstance(r, dict)]
        aof = [h for h in value.get("aof_hands") or [] if isinstance(h, str)]
        return {"imports": imports, "aof_hands": aof}

    def entries(self) -> list[ImportedEntry]:
        return [entry for _file, entry in _entries(self.read()["imports"])]

    def hand_ids(self) -> set[str]:
        """Every hand imported so far (All-in or Fold hands too)."""
        kept = self.read()
        ids = set(kept["aof_hands"])
        for _file, entry in _entries(kept["imports"]):
            ids.update(entry.hand_ids)
        return ids

    def add_aof(self, hand_ids: Iterable[str]) -> None:
        with _CHANGING:
            kept = self.read()
            kept["aof_hands"] = sorted(set(kept["aof_hands"]) | set(hand_ids))
            storage.write_json_atomic(self.path, kept)

    def add_import(
        self, job_id: str, finished_at: str, files: list[dict], stopped: bool = False
    ) -> tuple[list[dict], bool]:
        """Keeps one finished import (`stopped`: stopped for good), once; answers its files with
        the entries' indexes given, and whether it was kept now (false: it had been kept before,
        and its files then are answered)."""
        with _CHANGING:
            kept = self.read()
            earlier = _record_of(kept["imports"], job_id)
            if earlier is not None:
                return [f for f in earlier.get("files") or [] if isinstance(f, dict)], False
            index = IMPORT_INDEX_BASE + sum(1 for _ in _entries(kept["imports"]))
            numbered = []
            for file in files:
                entries = []
                for entry in file.get("entries") or []:
                    entries.append({**entry, "index": index})
                    index += 1
                numbered.append({**file, "entries": entries})
            record: dict = {"job_id": job_id, "finished_at": finished_at, "files": numbered}
            kept["imports"].append({**record, "stopped": True} if stopped else record)
            storage.write_json_atomic(self.path, kept)
            return numbered, True

    def ending_of(self, job_id: str) -> str | None:
        """How the job was kept: ENDED, STOPPED, or None when it was not."""
        record = _record_of(self.read()["imports"], job_id)
        if record is None:
            return None
        return STOPPED if record.get("stopped") is True else ENDED

    def collection_of(self, job_id: str) -> CollectedHands | None:
        """What the collection of that job brought in, when it was kept."""
        record = _record_of(self.read()["imports"], job_id)
        if record is None or record.get("kind") != COLLECTION:
            return None
        try:
            return CollectedHands.from_json(record)
        except (TypeError, ValueError):
            return None

    def add_collection(self, collected: CollectedHands) -> None:
        """Keeps what one collection brought in, once per job."""
        with _CHANGING:
            kept = self.read()
            if _record_of(kept["imports"], collected.job_id) is not None:
                return
            kept["imports"].append(collected.to_json())
            storage.write_json_atomic(self.path, kept)


def _record_of(records: list[dict], job_id: str) -> dict | None:
    return next((r for r in records if r.get("job_id") == job_id), None)


def _entries(records: list[dict]):
    """(file record, entry) of every kept entry that can be read, in the order kept."""
    for record in records:
        if record.get("kind") == COLLECTION:
            continue
        for file in record.get("files") or []:
            if not isinstance(file, dict):
                continue
            for value in file.get("entries") or []:
                try:
                    yield file, ImportedEntry.from_json(value)
                except (TypeError, ValueError):
                    continue


@dataclass
class Credit:
    """Hands of one import: in all, per account, and of them in the analysis set."""

    hands: int = 0
    analysed: int = 0
    by_account: dict = field(default_factory=dict)  # account id -> hands
    analysed_by: list = field(default_factory=list)  # ids of the accounts whose hands the set took


def credit_accounts(
    live: "LiveState", files: list[dict], finished_at: str, analysed: bool, lay_over: bool = True
) -> Credit:
    """Lays one import over the accounts' coverage (hands, days, last collection); answers what
    it added, and how much of it the analysis set holds (`analysed`: the set is there). The
    hands of a downloaded file are anonymous, so no named hand is added. Without `lay_over`
    it only answers what the import added (one laid over before)."""
    credit = Credit()
    for file in files:
        entries = [ImportedEntry.from_json(e) for e in file.get("entries") or []]
        hands = sum(len(e.hand_ids) for e in entries)
        if not hands:
            continue
        credit.hands += hands
        account = live.known_account(
            file.get("account_id"), file.get("nickname"), file.get("brand")
        )
        if account is not None:
            credit.by_account[account["account_id"]] = (
                credit.by_account.get(account["account_id"], 0) + hands
            )
        if account is not None and lay_over:
            coverage = account.setdefault("coverage", {})
            coverage["hands"] = int(coverage.get("hands") or 0) + hands
            days = sorted(e.day for e in entries)
            coverage["from"] = min(str(coverage.get("from") or days[0]), days[0])
            coverage["to"] = max(str(coverage.get("to") or ""), days[-1])
            coverage["last_collected_at"] = max(
                str(coverage.get("last_collected_at") or ""), finished_at
            )
        if analysed and hero_index(str(file.get("nickname")), str(file.get("brand"))) is not None:
            credit.analysed += hands
            if account is not None and account["account_id"] not in credit.analysed_by:
                credit.analysed_by.append(account["account_id"])
    return credit


def credit_collection(live: "LiveState", collected: CollectedHands) -> None:
    """Lays one kept collection over its owner's coverage, as the collection did when it ended."""
    account = live.known_account(collected.account_id, collected.nickname, collected.brand)
    if account is None:
        return
    coverage = account.setdefault("coverage", {})
    coverage["hands"] = int(coverage.get("hands") or 0) + collected.hands
    coverage["hands_named"] = int(coverage.get("hands_named") or 0) + collected.named
    coverage["last_collected_at"] = max(
        str(coverage.get("last_collected_at") or ""), collected.finished_at
    )
    if collected.last_day:
        coverage["to"] = max(str(coverage.get("to") or ""), collected.last_day)
    if collected.first_day:
        coverage.setdefault("from", collected.first_day)


def lay_over_analysis(
    live: "LiveState", analysed: int, built_at: str, named: int = 0, stores: Iterable[str] = ()
) -> None:
    """The analysis status with `analysed` more hands of these stores, `named` of them with
    every opponent named, built no earlier than `built_at`."""
    if not analysed:
        return
    analysis = live.analysis_record()
    known = list(analysis.get("stores") or [])
    analysis["stores"] = known + [store for store in dict.fromkeys(stores) if store not in known]
    analysis["hands_hero"] = analysis.get("hands_hero", 0) + analysed
    analysis["hands_opponents"] = analysis.get("hands_opponents", 0) + named
    analysis["hands_unknown"] = analysis.get("hands_unknown", 0) + analysed - named
    analysis["built_at"] = max(str(analysis.get("built_at") or ""), built_at)


def restore(live: "LiveState", path: Path) -> None:
    """At start: the kept imports and collections laid over the scenario's accounts and
    analysis status (the worker always reads an analysis set, which takes their hands in)."""
    for record in KeptImports(path).read()["imports"]:
        if record.get("kind") == COLLECTION:
            try:
                collected = CollectedHands.from_json(record)
            except (TypeError, ValueError) as exc:
                log(f"a kept collection cannot be read: {exc}")
                continue
            credit_collection(live, collected)
            named = min(collected.named, collected.analysed)
            stores = [collected.account_id] if collected.account_id else []
            lay_over_analysis(live, collected.analysed, collected.finished_at, named, stores)
            continue
        finished_at = str(record.get("finished_at") or "")
        files = [f for f in record.get("files") or [] if isinstance(f, dict)]
        try:
            credit = credit_accounts(live, files, finished_at, True)
        except (TypeError, ValueError) as exc:
            log(f"a kept ZIP import cannot be read: {exc}")
            continue
        lay_over_analysis(live, credit.analysed, finished_at, stores=credit.analysed_by)


@dataclass(frozen=True)
class KeptFiles:
    """The files of one import as kept (their entries numbered), whether they were kept now
    (false: by an earlier commit of the job), and whether the analysis set took their hands."""

    files: list[dict]
    new: bool
    analysed: bool


def commit_files(
    ctx: "Context", job_id: str, files: list[dict], finished_at: str, stopped: bool = False
) -> KeptFiles:
    """A finished import job's files kept (`stopped`: the job was stopped for good) and the
    hands of the analysis set's accounts added to it, once per job (a job kept before was added
    to the set when the worker started); called off the state lock, which `credit_files` then
    takes to credit the owners."""
    # The set is read (and has taken in what was kept before) before this import is kept:
    # a set still being read would take it in from the kept file, and then once more here.
    try:
        database = ctx.analysis.database() if ctx.analysis is not None else None
    except AnalysisUnavailable:
        # (Logged as it failed.) The hands are kept, for a set read at a later start.
        database = None
    kept = KeptImports.of(ctx)
    numbered, new = kept.add_import(job_id, finished_at, files, stopped)
    if new and database is not None:
        entries = [ImportedEntry.from_json(e) for f in numbered for e in f.get("entries") or []]
        # Playing makes millions of small objects: collections are held off meanwhile, as each
        # walk of them would hold the interpreter from every request (see collections_held).
        collections_held.hold()
        try:
            played = play(entries, database.anchor)
            if played is not None:
                keep_played(played_folder(kept.path), job_id, played[1])
                database.add_part(*played)
        finally:
            collections_held.release()
    return KeptFiles(numbered, new, database is not None)


def credit_files(live: "LiveState", kept: KeptFiles, finished_at: str) -> Credit:
    """Credits the owners of an import's kept files (laid over their accounts when kept now);
    answers what it added."""
    return credit_accounts(live, kept.files, finished_at, kept.analysed, lay_over=kept.new)


def keep_collection(ctx: "Context", collected: CollectedHands) -> None:
    """Keeps what a collection brought in, for the next start of the worker."""
    try:
        KeptImports.of(ctx).add_collection(collected)
    except OSError as exc:
        log(f"cannot keep the hands of {collected.job_id}: {exc}")


def add_kept_to(database, path: Path) -> int:
    """Once the analysis set is read: the hands of the kept imports and collections added to
    it, in the order they came in; answers how many."""
    added = 0
    plans: list = []
    parts: list[dict] = []

    def add_zip_parts() -> None:
        # ZIP imports that came one after another are added together.
        nonlocal added
        if parts:
            added += database.add_part(plans, join_parts(parts))[0]
        plans.clear()
        parts.clear()

    folder = played_folder(path)
    for record in KeptImports(path).read()["imports"]:
        if record.get("kind") != COLLECTION:
            entries = [entry for _file, entry in _entries([record])]
            job_id = record.get("job_id")
            played = played_import(
                entries, database.anchor, folder, job_id if isinstance(job_id, str) else ""
            )
            if played is not None:
                plans.extend(played[0])
                parts.append(played[1])
            continue
        add_zip_parts()
        try:
            collected = CollectedHands.from_json(record)
        except (TypeError, ValueError):
            continue  # reported by `restore`
        added += database.add_batch_entries(collected.batch_entries)[0]
    add_zip_parts()
    return added
