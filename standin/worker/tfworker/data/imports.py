"""Entries imported from hand-history files, played into the analysis set.

An imported entry is kept as a small plain record (see `ImportedEntry`); the hands the
set shows for it are played from that record with a seed of its own, so the same record
always gives the same hands, under the hand ids of the imported file. The hero's seats
of a downloaded file are anonymous: no opponent of an imported hand has a known name.

Playing takes a few milliseconds a hand, so the played hands of each import are kept too,
in a file of their own (`keep_played`, in the form of the demo set's file, codec.write_set):
a start reads them back (`played_import`) and plays only an import whose file is missing
or was made by other code (an older data root, say), keeping what it played for the next.
"""

from __future__ import annotations

import dataclasses
import functools
import random
import re
import zlib
from dataclasses import dataclass
from datetime import date
from pathlib import Path
from typing import Iterable

from .. import storage
from ..protocol import log
from .codec import read_set, store_part, write_set
from .generator import make_pools, play_entry
from .plan import DATA_VERSION, HERO_ACCOUNTS, SEED, TEMPLATES, EntryPlan, Template, cut_entry

# Entry indexes of imports start here, far above those of the demo set and its batch.
IMPORT_INDEX_BASE = 10_000_000
# The part of a kept file (a set's file of one part) that holds the played hands.
PLAYED_PART = "main"
# The job ids that name a kept file.
FILE_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9._-]{0,99}")


@dataclass(frozen=True)
class ImportedEntry:
    index: int  # EntryPlan.index, given when the import is made and kept with it
    nickname: str
    brand: str
    tournament_id: int
    name: str  # the tournament's name as the file gives it ("" when it gives none)
    day: str  # YYYY-MM-DD of its first hand
    minute: int  # minute of that day of its first hand
    hand_ids: tuple[str, ...]  # in the order the file lists them

    def to_json(self) -> dict:
        value = dataclasses.asdict(self)
        value["hand_ids"] = list(self.hand_ids)
        return value

    @classmethod
    def from_json(cls, value: dict) -> "ImportedEntry":
        names = {f.name for f in dataclasses.fields(cls)}
        fields = {k: v for k, v in value.items() if k in names}
        fields["hand_ids"] = tuple(fields.get("hand_ids") or ())
        return cls(**fields)


@dataclass(frozen=True)
class ImportedEntryPlan(EntryPlan):
    """A planned entry shown under the name of the imported tournament."""

    title: str = ""

    @functools.cached_property
    def tpl(self) -> Template:
        base = TEMPLATES[self.template]
        return dataclasses.replace(base, name=self.title) if self.title else base


def hero_index(nickname: str, brand: str) -> int | None:
    """The set's hero account of that nickname on that network, if any."""
    for index, hero in enumerate(HERO_ACCOUNTS):
        if (hero.nickname, hero.brand) == (nickname, brand):
            return index
    return None


def _template_of(name: str) -> int:
    for index, tpl in enumerate(TEMPLATES):
        if tpl.name == name:
            return index
    return zlib.crc32(name.encode("utf-8")) % len(TEMPLATES)


def entry_plan(entry: ImportedEntry, anchor: date) -> EntryPlan | None:
    """The entry as the set plans it; None when its owner is no hero account of the set or it
    has no hands."""
    account = hero_index(entry.nickname, entry.brand)
    if account is None or not entry.hand_ids:
        return None
    key = f"{entry.tournament_id}:{entry.day}:{entry.hand_ids[0]}:{len(entry.hand_ids)}"
    rng = random.Random(zlib.crc32(key.encode("utf-8")))
    try:
        days_before = max(0, (anchor - date.fromisoformat(entry.day)).days)
    except ValueError:
        days_before = 0
    minute = min(max(0, entry.minute), 24 * 60 - 2)
    template = _template_of(entry.name)
    plan = cut_entry(
        rng,
        entry.index,
        account,
        template,
        entry.tournament_id,
        days_before,
        minute,
        len(entry.hand_ids),
    )
    fields = {f.name: getattr(plan, f.name) for f in dataclasses.fields(EntryPlan)}
    fields.update(mapping="none", named=(False,) * len(entry.hand_ids))
    return ImportedEntryPlan(**fields, title=entry.name)


def play(
    entries: Iterable[ImportedEntry], anchor: date, seed: int = SEED
) -> tuple[list[EntryPlan], dict] | None:
    """The plans and the stored part (codec form) of the entries of the set's hero accounts;
    None when there is none."""
    by_index = {}
    plans = []
    for entry in entries:
        plan = entry_plan(entry, anchor)
        if plan is not None:
            plans.append(plan)
            by_index[plan.index] = entry
    if not plans:
        return None
    pools = make_pools(seed)
    played = [play_entry(plan, pools, "0000-00-00") for plan in plans]
    return plans, store_part(played, lambda e, k, n: by_index[e.plan.index].hand_ids[k])


def played_file(folder: Path, job_id: str) -> Path | None:
    """Where the played hands of the import of that job are kept; None for an id that names
    no file."""
    return folder / f"{job_id}.bin" if FILE_NAME.fullmatch(job_id) else None


def keep_played(folder: Path, job_id: str, part: dict) -> None:
    """Keeps the played part of one import (its plans are made again from its entries)."""
    path = played_file(folder, job_id)
    if path is None:
        return
    data = {"version": DATA_VERSION, "seed": SEED, "job_id": job_id, PLAYED_PART: part}
    try:
        # It is whole or not there.
        storage.replace_atomic(path, lambda temp: write_set(data, temp))
    except OSError as exc:
        log(f"cannot keep the played hands of {job_id}: {exc}")


def read_played(folder: Path, job_id: str, plans: list[EntryPlan]) -> dict | None:
    """The kept part of one import of these plans; None when none is kept for them (missing,
    damaged, or made by another version of the set)."""
    path = played_file(folder, job_id)
    if path is None:
        return None
    try:
        data = read_set(path)
        if data is None:
            return None
        part = data[PLAYED_PART]
        entries = part["entries"]
        fits = (
            data.get("job_id") == job_id
            and set(entries) == {str(plan.index) for plan in plans}
            and all(entries[str(plan.index)]["n"] == plan.hands for plan in plans)
            and len(part["hands"]) == sum(plan.hands for plan in plans)
            and isinstance(part["opponents"], dict)
        )
    except (OSError, ValueError, zlib.error, KeyError, TypeError) as exc:
        log(f"the played hands of {job_id} cannot be read: {exc}")
        return None
    return part if fits else None


def played_import(
    entries: list[ImportedEntry], anchor: date, folder: Path, job_id: str
) -> tuple[list[EntryPlan], dict] | None:
    """The plans and the stored part of one import's entries (as `play`): the part kept for
    it when there is one, else played now, and kept."""
    plans = [plan for plan in (entry_plan(entry, anchor) for entry in entries) if plan]
    if not plans:
        return None
    part = read_played(folder, job_id, plans)
    if part is not None:
        return plans, part
    log(f"playing the kept hands of {job_id or 'an import'} again")
    played = play(entries, anchor)
    if played is not None:
        keep_played(folder, job_id, played[1])
    return played


def join_parts(parts: list[dict]) -> dict:
    """One stored part of the parts of several imports (whose entries are apart)."""
    opponents: dict[str, list[int]] = {}
    for part in parts:
        for player, counts in part["opponents"].items():
            total = opponents.setdefault(player, [0] * len(counts))
            total[:] = [a + b for a, b in zip(total, counts)]
    return {
        "entries": {key: stored for part in parts for key, stored in part["entries"].items()},
        "hands": [row for part in parts for row in part["hands"]],
        "opponents": opponents,
    }
