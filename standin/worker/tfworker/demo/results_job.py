"""The results job ("update results & payouts"): the logged-in account's tournament
results of the last 90 days, fetched day by day, so every entry of those days gets its
buy-in, prize and payout table; no hands come with it. At the end the analysis is
verified again, and the page reads the new money and ICM numbers.

A script like those of demo/jobs.py: each `yield` waits one tick (see runner.py). Like a
collection it can be paused (it halts after the step at hand and goes on later with the days
it has not done yet) and stopped for good; the payouts fetched so far stay saved. Like a
collection, too, it is kept in the job files (job_files.py) at every step, so a worker that
ends under it shows it "interrupted" when it starts again, resumable with the days not done.
"""

from __future__ import annotations

from datetime import date, datetime, timedelta, timezone
from typing import TYPE_CHECKING, Iterator, TypeGuard

from ..runner import ScriptRunner
from .jobs import JobEvents, enter_stage, finish_analysis, new_job, now_text, timeline_at

if TYPE_CHECKING:
    from ..context import Context

RESULTS_DAYS = 90
DAYS_PER_STEP = 10
# The states of a results job at work.
WORKING_STATES = ("downloading", "building_analysis")


def results_job(job_id: str, account: dict, now: datetime) -> dict:
    """A results job at its first step: the days before today, oldest first."""
    job = new_job(job_id, account, now, history_days=RESULTS_DAYS)
    job["mode"] = "results"
    enter_stage(job, "download")
    job["counters"].update(
        results_days_done=0, results_days_total=RESULTS_DAYS, results_sessions=0, results_payouts=0
    )
    return job


def is_results_job(job: dict | None) -> TypeGuard[dict]:
    return job is not None and job.get("mode") == "results"


def halted(ctx: "Context", job: dict) -> bool:
    """Whether the script stops here: its job paused or stopped (a job asked to pause or stop
    gets there now), or is no longer the current job."""
    if ctx.live.job is not job:
        return True
    state = job.get("state")
    if state == "pausing":
        job["state"] = "paused"
        ctx.collection.touch(job)
        JobEvents(ctx).activity("job_paused", "activity.paused", {})
        return True
    if state == "stopping":
        cancel_results(ctx, job)
        return True
    return state not in WORKING_STATES


def cancel_results(ctx: "Context", job: dict) -> None:
    """The results job stops for good; the payouts fetched so far stay saved."""
    job.update(state="cancelled", current=None, eta=None, result=None)
    events = JobEvents(ctx)
    if ctx.live.analysis_building is not None:
        events.analysis_building(None)
    events.activity("job_cancelled", "activity.job_cancelled", {"imported": 0})
    ctx.collection.ended(job["job_id"])


def run_results(ctx: "Context", tick: float) -> None:
    """Starts the script of the current results job: the days it has not done yet."""
    ScriptRunner(ctx, results_script, tick).start()


def _hero_id(ctx: "Context", account: dict):
    """The analysis database and the hero id of the job's account (None, None without either)."""
    if ctx.analysis is None:
        return None, None
    db = ctx.analysis.database()
    for hero in db.hero_accounts():
        if (hero["nickname"], hero["brand"]) == (account["nickname"], account["brand"]):
            return db, int(hero["id"])
    return db, None


def results_script(ctx: "Context") -> Iterator[None]:
    """Fetches the days not done yet (all of them at first, the rest after a pause), then has
    the analysis take them in. A job paused or stopped while at work halts at its next step."""
    run = JobEvents(ctx)
    job = run.job
    counters = job["counters"]
    first, last = date.fromisoformat(job["params"]["from"]), date.fromisoformat(job["params"]["to"])
    db, hero = _hero_id(ctx, job["account"])
    by_day: dict[str, list] = {}
    if hero is not None:
        for entry in db.entries_of(hero, first.isoformat(), last.isoformat()):
            by_day.setdefault(entry.day, []).append(entry)
    days = [(first + timedelta(days=k)).isoformat() for k in range((last - first).days + 1)]
    counters["results_days_total"] = len(days)
    if counters["results_days_done"] == 0 and job["stage"] == "download":
        run.activity("job_started", "activity.job_started", {"from": days[0], "to": days[-1]})
    yield

    while counters["results_days_done"] < len(days):
        if halted(ctx, job):
            return
        start = counters["results_days_done"]
        for day in days[start : start + DAYS_PER_STEP]:
            job["current"] = {"kind": "results_day", "tournament": day}
            entries = by_day.get(day, [])
            saved = db.save_payouts(e.index for e in entries) if entries else 0
            counters["results_days_done"] += 1
            counters["results_sessions"] += len(entries)
            counters["results_payouts"] += saved
            if saved:
                run.activity(
                    "results_day",
                    "activity.results_day",
                    {"date": day, "sessions": len(entries), "payouts": saved},
                )
        ctx.collection.touch(job)
        run.progress()
        yield

    if halted(ctx, job):
        return
    # The analysis takes the new results in: money and ICM change, hands do not.
    enter_stage(job, "analysis")
    ctx.collection.touch(job)
    run.progress()
    run.analysis_building(now_text())
    yield
    if halted(ctx, job):
        return
    finish_analysis(ctx, 0)
    run.analysis_building(None)
    ctx.events.emit(
        "analysis_verified", message_key="activity.analysis_verified", message_args={"hands": 0}
    )
    started = datetime.fromisoformat(job["params"]["started_at"].replace("Z", "+00:00"))
    account = ctx.live.account(ctx.live.active_account_id)
    total = account["coverage"]["hands"] if account else 0
    job.update(
        state="completed",
        timeline=timeline_at(None),
        current=None,
        result={
            "entries": counters["results_sessions"],
            "hands_imported": 0,
            "hands_duplicate": 0,
            "hands_named": 0,
            "hands_scoped": 0,
            "new_opponents": 0,
            "account_total": total,
            "account_total_before": total,
            "duration_seconds": round((datetime.now(timezone.utc) - started).total_seconds()),
            "blocked_seconds": 0,
            "analysis": {"verified": True, "pending": False, "added": 0},
            "issues": [],
        },
    )
    ctx.events.emit(
        "job_finished",
        message_key="activity.job_finished",
        message_args={"hands": 0},
        severity="success",
        job_id=job["job_id"],
        job=job,
    )
    ctx.collection.ended(job["job_id"])
