"""Entries imported from hand-history files, played into the analysis set.

An imported entry is kept as a small plain record (see `ImportedEntry`); the hands the
set shows for it are played from that record with a seed of its own, so the same record
always gives the same hands, under the hand ids of the imported file. The hero's seats
of a downloaded file are anonymous: no opponent of an imported hand has a known name.
"""

from __future__ import annotations

import dataclasses
import functools
import random
import zlib
from dataclasses import dataclass
from datetime import date
from typing import Iterable

from .codec import store_part
from .generator import make_pools, play_entry
from .plan import HERO_ACCOUNTS, SEED, TEMPLATES, EntryPlan, Template, cut_entry

# Entry indexes of imports start here, far above those of the demo set and its batch.
IMPORT_INDEX_BASE = 10_000_000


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
