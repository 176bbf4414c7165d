"""The regular steps of a collection's course: each stage's start and its work, and the end
of a job that took every step."""

from __future__ import annotations

import copy
from typing import TYPE_CHECKING, Callable

from ...data import aof_set
from ...protocol import log
from ...runner import OffLock
from .. import originals
from ..jobs import enter_stage, finish_analysis, now_text, timeline_at
from .crediting import (
    ISSUE_ALIASES,
    ISSUE_CONFLICTS,
    Committed,
    add_to_analysis,
    commit_hands,
    commit_imported,
    credit_committed,
    imported_entries,
    job_result,
    owner_account,
    result_issues,
    stopped_result,
)
from .plan import ARCHIVE_ENTRIES
from .steps import AOF_STEPS

if TYPE_CHECKING:
    from .course import Course, StepTaker

AOF_HANDS = 186
# The member of the control file that holds a job's commit, off the state lock, before it begins.
HOLD_COMMIT_MEMBER = "hold_job_commit"


def _enter(course: "Course", stage: str):
    if stage == "aof":
        course.job.update(stage="aof", state="downloading", current=None)
        course.job["timeline"] = timeline_at("verify_map")
    else:
        enter_stage(course.job, stage)
    counters = course.counters
    if stage == "download":
        course.run.progress()
        foreground = {
            "reason": "download",
            "args": {"hands": course.plan.hands_downloaded},
            "since": now_text(),
        }
        course.run.browser(foreground)
        return None
    if stage == "verify_map":
        counters.update(hands_scoped=course.plan.hands_new, sources_scoped=course.plan.archives)
        course.job["eta"] = [60, 180]
    elif stage == "import":
        counters["sources_verified"] = course.plan.archives
        course.job["eta"] = [20, 60]
    elif stage == "analysis":
        course.run.progress()
        course.run.analysis_building(now_text())
        return None
    course.run.progress()
    return None


def _discover(course: "Course", part: int):
    plan = course.plan
    if part == 0:
        course.counters["archives_planned"] = max(1, plan.archives // 2) if plan.archives else 0
        course.run.progress()
    else:
        course.counters.update(archives_planned=plan.archives, discovery_complete=True)
        found = {"entries": plan.found, "running": plan.running}
        course.run.activity("entries_discovered", "activity.discovered", found)


def _download(course: "Course", done: int):
    plan = course.plan
    # The archive is kept with the others before the counters say it is in.
    entries = plan.imports[(done - 1) * ARCHIVE_ENTRIES : done * ARCHIVE_ENTRIES]
    originals.keep(
        course.ctx.data_root,
        course.job["job_id"],
        course.job["account"].get("nickname") or "",
        done,
        entries,
    )
    share = lambda total: total * done // plan.archives  # noqa: E731
    course.counters.update(
        archives_done=done,
        hands_downloaded=share(plan.hands_downloaded),
        hands_duplicate=share(plan.hands_duplicate),
    )
    if course.job["state"] == "retry_wait":
        course.job["state"] = "downloading"
    course.run.progress()


def _downloaded(course: "Course", _):
    plan = course.plan
    course.run.browser(None)
    course.run.activity(
        "archives_downloaded",
        "activity.downloaded",
        {
            "archives": plan.archives,
            "hands": plan.hands_downloaded,
            "duplicates": plan.hands_duplicate,
        },
    )


def _validate(course: "Course", valid: int):
    course.counters["archives_valid"] = valid
    course.run.progress()


def _validated(course: "Course", _):
    total = course.plan.archives
    course.run.activity(
        "archives_validated",
        "activity.validated",
        {"ok": total, "total": total},
        severity="success",
    )


def _aof(course: "Course", k: int):
    # With an analysis, the All-in or Fold hands come from (and go into) its
    # demo set, so the All-in or Fold screen grows by what the job counted.
    analysis = course.ctx.analysis
    if k < AOF_STEPS:
        total = aof_set.aof_hands_waiting(analysis.anchor) if analysis is not None else AOF_HANDS
        course.counters["aof_hands"] = total * k // AOF_STEPS
        course.run.progress()
    else:
        hands = aof_set.collect_aof_hands(analysis.anchor) if analysis is not None else AOF_HANDS
        course.counters["aof_hands"] = hands
        course.run.activity(
            "aof_downloaded", "activity.aof_downloaded", {"hands": hands}, severity="success"
        )


def _verify(course: "Course", k: int):
    plan = course.plan
    name = plan.imports[k - 1][0]
    course.job["current"] = {"kind": "capture", "tournament": name}
    course.counters.update(
        hands_named=plan.hands_named * k * 3 // (5 * len(plan.imports)),
        sources_verified=min(plan.archives, plan.archives * k // len(plan.imports)),
    )
    course.run.activity("session_mapped", "activity.session_mapped", {"tournament": name})


def _import(course: "Course", k: int):
    plan = course.plan
    name, hands = plan.imports[k - 1]
    imported = sum(h for _, h in plan.imports[:k])
    named_before = plan.hands_named * 3 // 5
    course.counters.update(
        hands_imported=imported,
        hands_named=named_before + (plan.hands_named - named_before) * k // len(plan.imports),
    )
    course.run.activity(
        "entry_imported", "activity.entry_imported", {"tournament": name, "hands": hands}
    )


def _imported(course: "Course", _):
    course.job["eta"] = None
    course.counters.update(
        hands_named=course.plan.hands_named, hands_imported=course.plan.hands_new
    )
    course.run.progress()


def _analysis(course: "Course", part: int):
    course.counters["analysis_hands"] = course.plan.hands_new * part // 3
    course.run.progress()


def _committing(
    course: "Course",
    commit: Callable[[dict, dict | None], Committed],
    then: Callable[[Committed], str],
) -> OffLock:
    """A job's commit, off the state lock once the control file no longer holds it: `commit` is
    given copies of the job's record and of its owner's account (both may change meanwhile);
    `then` puts what it committed in place under the lock again."""
    ctx = course.ctx
    job = copy.deepcopy(course.job)
    owner = copy.deepcopy(owner_account(ctx, job))

    def work() -> Committed:
        if ctx.control.read().get(HOLD_COMMIT_MEMBER) is True:
            log(f"{job['job_id']}: commit held")
        # (A worker that is ending lets it go: its files are written whole or not at all.)
        ctx.control.wait_while(lambda m: m.get(HOLD_COMMIT_MEMBER) is True, ctx.stopping)
        return commit(job, owner)

    return OffLock(work, then)


def finish(course: "Course", _=None) -> OffLock:
    """The end of a job that took every step: its hands are kept and added to the analysis set
    off the state lock (a large import takes its time), then credited, and its result shown."""
    ctx, plan = course.ctx, course.plan

    def commit(job: dict, owner: dict | None) -> Committed:
        take = lambda: add_to_analysis(ctx, plan)  # noqa: E731
        return commit_hands(ctx, job, owner, plan, plan.files, take, to_end=True)

    return _committing(course, commit, lambda committed: finished(course, committed))


def stop(course: "Course", _=None) -> OffLock:
    """The stop of a job the user stopped for good after it imported hands: they are kept and
    added to the analysis set off the state lock, as at a job's end, then credited, and the job
    ends "cancelled" with what was kept."""
    ctx, plan = course.ctx, course.plan
    done = imported_entries(plan, course.counters.get("hands_imported", 0))

    def stopped(committed: Committed) -> str:
        result = stopped_result(ctx, course.saved, committed, done)
        ctx.collection.cancelled(course.job, result)
        return "stop"

    return _committing(
        course, lambda job, owner: commit_imported(ctx, job, owner, plan, done), stopped
    )


def finished(course: "Course", committed: Committed) -> str:
    """A job's end once its hands are committed: they are credited and its result is shown."""
    ctx, plan, job, counters = course.ctx, course.plan, course.job, course.counters
    credited = credit_committed(ctx, course.saved, committed)
    if credited.fresh:
        finish_analysis(ctx, credited.analysed, credited.named, credited.stores)
    course.run.analysis_building(None)
    course.run.activity(
        "analysis_verified",
        "activity.analysis_verified",
        {"hands": credited.analysed},
        severity="success",
    )
    issues = result_issues(plan, course.saved.options)
    if issues:
        counters.update(aliases_unknown=ISSUE_ALIASES, conflicts=ISSUE_CONFLICTS)
    # Without an analysis (a first installation) the hands are only saved.
    analysed = credited.analysed if ctx.live.analysis is not None else 0
    result = job_result(
        course.saved,
        credited,
        # The entries the hands came from (a demo scenario's plan names no entries).
        entries=len(plan.entries) if plan.entries else plan.found - plan.running,
        hands_duplicate=plan.hands_duplicate,
        hands_scoped=plan.hands_new,
        new_opponents=plan.new_opponents,
        analysis={
            "verified": ctx.live.analysis is not None,
            "pending": False,
            "added": analysed,
        },
        issues=issues,
    )
    if counters.get("aof_hands"):
        result["aof_hands"] = counters["aof_hands"]
    job.update(
        state="completed_with_issues" if issues else "completed",
        stage="analysis",
        timeline=timeline_at(None),
        current=None,
        eta=None,
        result=result,
    )
    if issues:
        key = "activity.job_finished_issues"
        args = {"issues": len(issues), "hands": credited.hands}
    else:
        key, args = "activity.job_finished", {"hands": credited.hands}
    # The logged-in account shows its new count at once (the page also takes a snapshot).
    account = owner_account(ctx, job)
    logged_in = account is not None and account["account_id"] == ctx.live.active_account_id
    course.run.activity(
        "job_finished",
        key,
        args,
        severity="success",
        **({"account": account} if logged_in else {}),
    )
    ctx.collection.files.remove(job["job_id"])
    return "stop"


STEPS: dict[str, "StepTaker"] = {
    "enter": _enter,
    "discover": _discover,
    "download": _download,
    "downloaded": _downloaded,
    "validate": _validate,
    "validated": _validated,
    "aof": _aof,
    "verify": _verify,
    "import": _import,
    "imported": _imported,
    "analysis": _analysis,
    "finish": finish,
    "stop": stop,
}
