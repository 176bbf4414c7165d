"""What a job brought in: the hands credited to their owners, added to the analysis and kept
for the next start, once per job, and the job's result."""

from __future__ import annotations

from dataclasses import dataclass
from datetime import datetime, timezone
from typing import TYPE_CHECKING, Any, Callable

from ... import zip_imports
from ...job_files import SavedJob
from ..jobs import JobEvents, finish_analysis, now_text
from .plan import JobPlan

if TYPE_CHECKING:
    from ...context import Context

ISSUE_ALIASES = 3
ISSUE_CONFLICTS = 1


def owner_account(ctx: "Context", job: dict) -> dict | None:
    account_id = ctx.collection.account_of(job["job_id"])
    return ctx.live.account(account_id)


def add_to_analysis(ctx: "Context", plan: JobPlan) -> tuple[int, int, int, list[int]]:
    """Adds the collected hands to the analysis set; answers (hands added, of them named, of
    them in the analysis, the entries of the batch they came from)."""
    if ctx.analysis is None:
        return plan.hands_new, plan.hands_named, 0, []
    if not plan.entries and not plan.batch:
        return 0, 0, 0, []
    # The plan's own entries; a scenario's plan names none and collects the whole batch.
    added, named, entries = add_batch_entries(ctx.analysis.database(), plan.entries or None)
    return added, named, added, entries


@dataclass
class CreditedHands:
    """What a job brought in, once credited to the owners of its hands and kept."""

    hands: int  # hands added
    named: int  # of them, hands with every opponent named
    analysed: int  # of them, hands the analysis set took in
    own: int  # of them, hands of the job's owner
    before: int  # the owner's hands before the job's
    stores: list  # ids of the accounts whose hands the analysis set took
    fresh: bool  # committed now; false for a job a worker that ended before had committed


@dataclass(frozen=True)
class Committed:
    """What a job's commit kept and added to the analysis set, before anyone is credited: a ZIP
    import's `files` (None: it imported none), or a collection's hands."""

    finished_at: str
    files: zip_imports.KeptFiles | None = None
    collected: zip_imports.CollectedHands | None = None
    fresh: bool = True  # false for a job a worker that ended before had committed


def commit_hands(
    ctx: "Context",
    job: dict,
    owner: dict | None,
    plan: JobPlan,
    files: list[dict] | None,
    take: Callable[[], tuple[int, int, int, list]],
    to_end: bool,
) -> Committed:
    """Keeps the hands a job brought in for the next start and adds them to the analysis set,
    once per job; called off the state lock (waiting for the set when it is still being read),
    with a copy of the job's record and of its `owner` account. A ZIP import commits these of
    its `files` (None: it imported none), each into its own owner's store; a collection commits
    what `take` adds (see commit_collection)."""
    finished_at = now_text()
    if plan.local:
        if files is None:
            return Committed(finished_at)
        kept = zip_imports.commit_files(ctx, job["job_id"], files, finished_at, stopped=not to_end)
        return Committed(finished_at, files=kept, fresh=kept.new)
    collected, fresh = commit_collection(ctx, job, owner, finished_at, take, to_end)
    return Committed(finished_at, collected=collected, fresh=fresh)


def credit_committed(ctx: "Context", saved: SavedJob, committed: Committed) -> CreditedHands:
    """Credits what a job committed to the owners of its hands (under the state lock)."""
    account = owner_account(ctx, saved.job)
    if committed.collected is None:
        credit = (
            zip_imports.credit_files(ctx.live, committed.files, committed.finished_at)
            if committed.files is not None
            else zip_imports.Credit()
        )
        own = credit.by_account.get(account["account_id"], 0) if account else 0
        hands, named, analysed = credit.hands, 0, credit.analysed
        stores = credit.analysed_by
    else:
        collected = committed.collected
        if committed.fresh:
            zip_imports.credit_collection(ctx.live, collected)
        hands, named, analysed = collected.hands, collected.named, collected.analysed
        own = collected.hands
        stores = [account["account_id"]] if account is not None and analysed else []
    before = account["coverage"].get("hands", 0) - own if account else 0
    return CreditedHands(hands, named, analysed, own, before, stores, committed.fresh)


def job_result(saved: SavedJob, credited: CreditedHands, **members: Any) -> dict:
    """The result of a job that ended with these hands credited; `members` add to it."""
    started = datetime.fromisoformat(saved.job["params"]["started_at"].replace("Z", "+00:00"))
    return {
        "hands_imported": credited.hands,
        "hands_named": credited.named,
        "account_total": credited.before + credited.own,
        "account_total_before": credited.before,
        "duration_seconds": round((datetime.now(timezone.utc) - started).total_seconds()),
        "blocked_seconds": round(saved.blocked_seconds),
        **members,
    }


def commit_collection(
    ctx: "Context",
    job: dict,
    account: dict | None,
    finished_at: str,
    take: Callable[[], tuple[int, int, int, list]],
    to_end: bool,
) -> tuple[zip_imports.CollectedHands, bool]:
    """Commits what a collection brought in, once per job: `take` adds its hands to the
    analysis set and answers (hands, of them named, of them in the analysis, the entries of
    the batch), then it is kept for the next start, with the days of the job when it ran
    `to_end`. Answers what was kept and whether it was kept now: a job kept before (by a worker
    that ended before it removed the job's file), which that start laid over the accounts and
    the set already, is not committed again."""
    kept = zip_imports.KeptImports.of(ctx).collection_of(job["job_id"])
    if kept is not None:
        return kept, False
    hands, named, analysed, entries = take()
    days = (job["params"]["from"], job["params"]["to"]) if to_end else (None, None)
    collected = zip_imports.CollectedHands(
        job["job_id"],
        finished_at,
        account["account_id"] if account is not None else None,
        tuple(entries),
        hands,
        named,
        analysed,
        *days,
        nickname=account["nickname"] if account is not None else None,
        brand=account["brand"] if account is not None else None,
        stopped=not to_end,
    )
    zip_imports.keep_collection(ctx, collected)
    return collected, True


def add_batch_entries(database, wanted: list[int] | None) -> tuple[int, int, list[int]]:
    """Adds these entries of the collected batch (all of it for None), those not added yet;
    answers (hands added, of them named, the entries added)."""
    pending = database.batch_entries()
    entries = sorted(pending if wanted is None else pending & set(wanted))
    added, named = database.add_batch_entries(entries)
    return added, named, entries


def imported_entries(plan: JobPlan, imported: int) -> int:
    """How many of the plan's entries a job that imported `imported` hands brought in whole."""
    done = 0
    while done < len(plan.imports) and sum(h for _, h in plan.imports[: done + 1]) <= imported:
        done += 1
    return done


def commit_imported(
    ctx: "Context", job: dict, owner: dict | None, plan: JobPlan, done: int
) -> Committed:
    """What a job stopped for good keeps, once it had imported `done` entries of its plan: they
    go into the analysis set and are kept for the next start of the worker (a ZIP import keeps
    the files it imported in full, as at its end). Called off the state lock, as commit_hands,
    which it calls; `stopped_result` then credits it."""
    counters = job["counters"]

    def take() -> tuple[int, int, int, list]:
        if ctx.analysis is not None and plan.entries:
            added, named, entries = add_batch_entries(ctx.analysis.database(), plan.entries[:done])
            return added, named, added, entries
        # Saved, but the analysis cannot take these in (hands it does not know).
        return counters.get("hands_imported", 0), counters.get("hands_named", 0), 0, []

    files = plan.files[:done] if done else None
    return commit_hands(ctx, job, owner, plan, files, take, to_end=False)


def stopped_result(ctx: "Context", saved: SavedJob, committed: Committed, done: int) -> dict:
    """Credits what a job stopped for good committed (under the state lock): the analysis and
    its owner's count take it in. Answers the job's result."""
    counters = saved.job["counters"]
    credited = credit_committed(ctx, saved, committed)
    # Its counters tell what was kept (by this stop, or by the same stop in a worker that ended
    # before the job's file said so), as its result does.
    counters.update(
        hands_imported=credited.hands,
        hands_named=credited.named,
        analysis_hands=credited.analysed,
    )
    if credited.analysed and credited.fresh:
        finish_analysis(ctx, credited.analysed, credited.named, credited.stores)
        JobEvents(ctx).activity(
            "analysis_verified",
            "activity.analysis_verified",
            {"hands": credited.analysed},
            severity="success",
        )
    return job_result(
        saved,
        credited,
        entries=done,
        hands_duplicate=counters.get("hands_duplicate", 0),
        hands_scoped=counters.get("hands_scoped", 0),
        new_opponents=0,
        analysis={
            "verified": bool(credited.analysed),
            "pending": False,
            "added": credited.analysed,
        },
        issues=[],
    )


def result_issues(plan: JobPlan, options: dict) -> list[dict]:
    if not options.get("issues"):
        return []
    issues = [
        {"kind": "single_hand_aliases", "hands": ISSUE_ALIASES},
        {"kind": "name_conflicts", "count": ISSUE_CONFLICTS},
    ]
    if plan.running_entry:
        name, hands = plan.running_entry
        issues.append({"kind": "running_entry", "tournament": name, "hands": hands})
    return issues
