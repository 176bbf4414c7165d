"""What a collection finds on PokerCraft: the entries the preview lists for an account and
the plan of a job over them (what it downloads and brings in)."""

from __future__ import annotations

import dataclasses
import math
from dataclasses import dataclass, field
from datetime import date, datetime, timedelta, timezone
from typing import Any

from ...data.plan import (
    BATCH_DAYS,
    BATCH_HANDS,
    HERO_ACCOUNTS,
    EntryPlan,
    batch_first_index,
    batch_plan,
    demo_plan,
)
from ...events import timestamp
from .. import jobs

ARCHIVE_ENTRIES = 3  # entries per downloaded ZIP file
RUNNING_ENTRY = ("Daily Main Event $25", 57)


@dataclass
class JobPlan:
    found: int  # entries listed (running ones included)
    running: int
    archives: int
    hands_new: int
    hands_named: int  # of the new hands, those with every opponent named
    hands_duplicate: int  # hands downloaded again that are already saved
    imports: list = field(default_factory=list)  # [tournament name, new hands] per imported entry
    entries: list = field(
        default_factory=list
    )  # the index of each imported entry, in that order (when known)
    new_opponents: int = 0
    batch: bool = False  # the new hands are the analysis set's collected batch (data/database.py)
    running_entry: list | None = None  # [name, hands] of the entry skipped because it still runs
    # The archives are files the user already has (a ZIP import): nothing to find or download.
    local: bool = False
    # A ZIP import's files, each with its owner and entries (zip_imports.py), kept when it finishes.
    files: list = field(default_factory=list)

    @property
    def hands_downloaded(self) -> int:
        return self.hands_new + self.hands_duplicate

    def to_json(self) -> dict:
        return dataclasses.asdict(self)

    @classmethod
    def from_json(cls, value: dict) -> "JobPlan":
        names = {f.name for f in dataclasses.fields(cls)}
        return cls(**{k: v for k, v in value.items() if k in names})


def scenario_plan() -> JobPlan:
    """The plan of the "collecting" scenario: the analysis set's collected batch, found in
    a week of PokerCraft together with a few hands already saved."""
    per = jobs.HANDS_NEW // len(jobs.TOURNAMENTS)
    shares = [per] * (len(jobs.TOURNAMENTS) - 1) + [
        jobs.HANDS_NEW - per * (len(jobs.TOURNAMENTS) - 1)
    ]
    return JobPlan(
        found=jobs.ENTRIES,
        running=jobs.RUNNING_ENTRIES,
        archives=jobs.ARCHIVES,
        hands_new=jobs.HANDS_NEW,
        hands_named=jobs.HANDS_NEW,
        hands_duplicate=jobs.HANDS_DUPLICATE,
        imports=[[name, hands] for name, hands in zip(jobs.TOURNAMENTS, shares)],
        new_opponents=jobs.NEW_OPPONENTS,
        batch=True,
        running_entry=list(RUNNING_ENTRY),
    )


def hero_index(account: dict) -> int | None:
    for index, hero in enumerate(HERO_ACCOUNTS):
        if (hero.nickname, hero.brand) == (account.get("nickname"), account.get("brand")):
            return index
    return None


def portal_entries(account: dict) -> list[tuple[EntryPlan, bool]]:
    """Every entry PokerCraft lists for the account: (entry, whether it is of the collected
    batch)."""
    index = hero_index(account)
    if index is None:
        return []
    main = demo_plan()
    found = [(e, False) for e in main if e.account == index]
    batch = batch_plan(BATCH_HANDS, BATCH_DAYS, batch_first_index())
    found += [(e, True) for e in batch if e.account == index]
    return found


def preview(
    account: dict,
    mode: str,
    first: date,
    last: date,
    anchor: date,
    now: datetime,
    stored: Any,
    with_running: bool,
) -> tuple[list[dict], JobPlan]:
    """The entries of the window as the preview lists them (newest first), and the plan of a
    job over them. `stored` tells whether the store already holds an entry (by its index)."""
    rows: list[dict] = []
    new: list[tuple[EntryPlan, bool]] = []
    existing_hands = 0
    for entry, in_batch in portal_entries(account):
        day = anchor - timedelta(days=entry.day)
        if not first <= day <= last:
            continue
        start = datetime.combine(day, datetime.min.time(), tzinfo=timezone.utc) + timedelta(
            minutes=entry.minute
        )
        status = "existing" if stored(entry.index) else "new"
        rows.append(
            {
                "entry_id": f"{entry.tournament_id}-{entry.entry}",
                "start": timestamp(start),
                "name": entry.tpl.name,
                "hands": entry.hands,
                "status": status,
            }
        )
        if status == "new":
            new.append((entry, in_batch))
        elif mode == "range":
            existing_hands += entry.hands  # a range checks saved entries again
    running_entry = None
    if with_running and last >= now.date():
        name, hands = RUNNING_ENTRY
        running_entry = [name, hands]
        rows.append(
            {
                "entry_id": "running-" + now.strftime("%Y%m%d"),
                "start": timestamp(now - timedelta(minutes=40)),
                "name": name,
                "hands": hands,
                "status": "running",
            }
        )
    rows.sort(key=lambda row: row["start"], reverse=True)
    downloaded = len(new) + (
        sum(1 for r in rows if r["status"] == "existing") if mode == "range" else 0
    )
    plan = JobPlan(
        found=len(rows),
        running=1 if running_entry else 0,
        archives=math.ceil(downloaded / ARCHIVE_ENTRIES),
        hands_new=sum(e.hands for e, _ in new),
        hands_named=sum(sum(e.named) for e, _ in new),
        hands_duplicate=existing_hands,
        imports=[
            [e.tpl.name, e.hands] for e, _ in sorted(new, key=lambda n: (-n[0].day, n[0].minute))
        ],
        entries=[e.index for e, _ in sorted(new, key=lambda n: (-n[0].day, n[0].minute))],
        new_opponents=len(new) * 23,
        batch=any(in_batch for _, in_batch in new),
        running_entry=running_entry,
    )
    return rows, plan


def totals(rows: list[dict], mode: str) -> dict:
    count = {
        status: sum(1 for r in rows if r["status"] == status)
        for status in ("new", "existing", "running")
    }
    est = sum(
        r["hands"]
        for r in rows
        if r["status"] == "new" or (mode == "range" and r["status"] == "existing")
    )
    return {
        "new_entries": count["new"],
        "existing_entries": count["existing"],
        "running_entries": count["running"],
        "est_hands": est,
    }
