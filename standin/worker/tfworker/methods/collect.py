"""collect.* methods: previewing and starting a collection, pausing, resuming, cancelling and
re-checking it (the job's course is demo/collection/, its bookkeeping collect_state.py),
and collect.results, which starts the results job (demo/results_job.py).

Error codes:
    BAD_REQUEST      a parameter is missing or of the wrong kind (error.bad_request {detail})
    BAD_DATES        the range is not a valid one (error.bad_dates)
    NOT_SIGNED_IN    no account is logged in in the collecting browser (error.login_first {browser})
    JOB_RUNNING      another job is unsettled (error.job_running)
    NO_RUNNING_JOB   nothing to pause or cancel (error.no_running_job)
    NOT_RESUMABLE    no paused or interrupted job of that id (error.not_resumable)
    WRONG_ACCOUNT    the job's owner is not the account logged in (error.login_as_owner {nickname})
    NOTHING_TO_RECHECK  no job waits for the user (error.nothing_to_recheck)
    RESTORE_RUNNING  a backup is being restored; collections wait for it (error.restore_running)
"""

from __future__ import annotations

import os
import re
from datetime import date, datetime, timedelta, timezone
from typing import Any
from zoneinfo import ZoneInfo, ZoneInfoNotFoundError

from ..collect_state import import_reserved
from ..context import Context
from ..demo import incidents, results_job
from ..demo.collection import plan as collect_plan
from ..demo.collection.course import stop_for_login
from ..demo.collection.steps import CONTROL_MEMBER, WORKING_STATES, job_options, working_state
from ..demo.jobs import JobEvents, new_job, now_text
from ..protocol import MethodError, bad_request
from ..registry import Registry
from ..runner import tick_seconds
from .cloud.backup import RESTORE_RUNNING, restore_running

JOB_RUNNING = "JOB_RUNNING"
NOT_SIGNED_IN = "NOT_SIGNED_IN"
BAD_DATES = "BAD_DATES"
NO_RUNNING_JOB = "NO_RUNNING_JOB"
NOT_RESUMABLE = "NOT_RESUMABLE"
WRONG_ACCOUNT = "WRONG_ACCOUNT"
NOTHING_TO_RECHECK = "NOTHING_TO_RECHECK"
# Job states after which a new job may start.
SETTLED_STATES = ("idle", "completed", "completed_with_issues", "cancelled", "failed")
BROWSER_NAMES = {"safari": "Safari", "chrome": "Chrome"}
MODES = ("new", "range")

DATE_TEXT = re.compile(r"\d{4}-\d{2}-\d{2}")
PORTAL_HISTORY_DAYS = 180  # how far back PokerCraft still lists entries
RANGE_MAX_DAYS = 120
WINDOW_FLOOR_DAYS = 89  # the oldest day a "new hands" collection goes back to
FIRST_WINDOW_DAYS = 6
# A "new hands" collection looks at least a week back: PokerCraft lists some entries late.
LOOKBACK_DAYS = 7


# -- shared checks --


def _refuse_if_unsettled(ctx: Context) -> None:
    job = ctx.live.job
    if import_reserved(ctx) or job is not None and job.get("state") not in SETTLED_STATES:
        # A paused or waiting collection keeps its place: it is not replaced.
        raise MethodError(JOB_RUNNING, "error.job_running", {})


def _refuse_while_restoring(ctx: Context) -> None:
    if restore_running(ctx):
        raise MethodError(RESTORE_RUNNING, "error.restore_running", {})


def _signed_in_account(ctx: Context) -> dict:
    browser = ctx.live.browser
    account = ctx.live.account(ctx.live.active_account_id)
    if account is None or browser.get("status") != "connected":
        name = BROWSER_NAMES.get(str(browser.get("kind")), BROWSER_NAMES["safari"])
        raise MethodError(NOT_SIGNED_IN, "error.login_first", {"browser": name})
    return account


def _today(ctx: Context) -> date:
    """The day the demo data are laid out from (the analysis set's anchor)."""
    if ctx.analysis is not None:
        return ctx.analysis.anchor
    return datetime.now(timezone.utc).date()


def _day(text) -> date | None:
    if not isinstance(text, str) or not DATE_TEXT.fullmatch(text):
        return None
    try:
        return date.fromisoformat(text)
    except ValueError:
        return None


def _mode(params: dict) -> str:
    mode = params.get("mode")
    if mode not in MODES:
        raise bad_request("mode")
    return mode


def window(mode: str, params: dict, account: dict, today: date) -> tuple[date, date]:
    """The days a collection covers; a range that cannot be collected is refused."""
    if mode == "new":
        last = _day((account.get("coverage") or {}).get("to"))
        if last is None:
            start = today - timedelta(days=FIRST_WINDOW_DAYS)
        else:
            start = min(last - timedelta(days=1), today - timedelta(days=LOOKBACK_DAYS))
        start = max(start, today - timedelta(days=WINDOW_FLOOR_DAYS))
        return min(start, today), today
    first, last = _day(params.get("from")), _day(params.get("to"))
    history_from = today - timedelta(days=PORTAL_HISTORY_DAYS - 1)
    if (
        first is None
        or last is None
        or first > last
        or last > today
        or first < history_from
        or (last - first).days + 1 > RANGE_MAX_DAYS
    ):
        raise MethodError(BAD_DATES, "error.bad_dates", {})
    return first, last


def tz_label(setting, now: datetime) -> str:
    """The time zone of the dates, as "UTC+07:00": the setting's zone, else the computer's."""
    moment = now.astimezone()
    if isinstance(setting, str) and setting not in ("", "system"):
        try:
            moment = now.astimezone(ZoneInfo(setting))
        except (ZoneInfoNotFoundError, ValueError):
            pass
    offset = moment.utcoffset() or timedelta(0)
    minutes = int(offset.total_seconds() // 60)
    sign = "+" if minutes >= 0 else "-"
    return f"UTC{sign}{abs(minutes) // 60:02d}:{abs(minutes) % 60:02d}"


def _stored(ctx: Context):
    """Whether the analysis store holds an entry (by its index)."""
    if ctx.analysis is None:
        return lambda index: False
    view = ctx.analysis.database().view
    return lambda index: index in view.entries


def _look(ctx: Context, params: dict):
    mode = _mode(params)
    account = _signed_in_account(ctx)
    today = _today(ctx)
    first, last = window(mode, params, account, today)
    now = datetime.now(timezone.utc)
    options = job_options(ctx.world.collect_options, ctx.control.read())
    rows, plan = collect_plan.preview(
        account,
        mode,
        first,
        last,
        today,
        now,
        _stored(ctx),
        with_running=bool(options.get("issues")),
    )
    return mode, account, first, last, now, rows, plan, options, today


# -- methods --


def preview(ctx: Context, params: dict) -> dict:
    """collect.preview {mode: "new"} or {mode: "range", from, to}."""
    with ctx.events.lock:
        mode, account, first, last, now, rows, _, _, today = _look(ctx, params)
        return {
            "entries": rows,
            "totals": collect_plan.totals(rows, mode),
            "from": first.isoformat(),
            "to": last.isoformat(),
            "tz": tz_label(ctx.settings.record.get("timezone"), now),
            "history_from": (today - timedelta(days=PORTAL_HISTORY_DAYS - 1)).isoformat(),
        }


def start(ctx: Context, params: dict) -> dict:
    """collect.start {mode: "new"} or {mode: "range", from, to}: the job then shows through
    events."""
    with ctx.events.lock:
        _refuse_while_restoring(ctx)
        _refuse_if_unsettled(ctx)
        mode, account, first, last, now, _, plan, options, _ = _look(ctx, params)
        job_id = "job-" + now.strftime("%Y%m%d-%H%M%S-") + f"{now.microsecond // 1000:03d}-{mode}"
        job = new_job(job_id, {"nickname": account["nickname"], "brand": account["brand"]}, now)
        job["mode"] = mode
        tz = tz_label(ctx.settings.record.get("timezone"), now)
        job["params"].update({"from": first.isoformat(), "to": last.isoformat(), "tz": tz})
        state = ctx.collection
        state.adopt(job, account["account_id"], plan, options)
        span = {"from": first.isoformat(), "to": last.isoformat()}
        JobEvents(ctx).activity("job_started", "activity.job_started", span)
        state.run_course()
        return {"job_id": job_id}


def pause(ctx: Context, params: dict) -> None:
    """collect.pause {}: a job at work finishes its step, then pauses; one waiting for the user
    pauses at once."""
    with ctx.events.lock:
        state = ctx.collection
        job = ctx.live.job
        status = job.get("state") if job is not None else None
        driven = state.token is not None and state.saved is not None and state.saved.job is job
        if results_job.is_results_job(job) and status in results_job.WORKING_STATES:
            job["state"] = "pausing"
            JobEvents(ctx).progress()
            return None
        if status == "needs_user":
            assert job is not None
            state.token = None
            state.record_of(job)
            job["state"] = "paused"
            state.touch(job)
            JobEvents(ctx).activity("job_paused", "activity.paused", {})
            return None
        if status in WORKING_STATES and driven:
            assert job is not None
            job["state"] = "pausing"
            JobEvents(ctx).progress()
            return None
        raise MethodError(NO_RUNNING_JOB, "error.no_running_job", {})


def _job_id(params: dict) -> str:
    job_id = params.get("job_id")
    if not isinstance(job_id, str) or not job_id:
        raise bad_request("job_id")
    return job_id


def _switched_to(job: dict, live) -> dict | None:
    """The account logged in now, when it is the one PokerCraft switched to during the job."""
    notice = job.get("notice") or {}
    if notice.get("kind") != "account_switched" or live.browser.get("status") != "connected":
        return None
    account = live.account(live.active_account_id)
    if account is None or account.get("nickname") != (notice.get("to") or {}).get("nickname"):
        return None
    return account


def resume(ctx: Context, params: dict) -> None:
    """collect.resume {job_id}: a paused or interrupted job goes on from its last saved step. A job
    paused because PokerCraft switched to another account goes on for that account. A job kept at
    its end by a worker that ended before it removed the job goes straight to its end."""
    job_id = _job_id(params)
    with ctx.events.lock:
        _refuse_while_restoring(ctx)
        state = ctx.collection
        live = ctx.live
        current = live.job
        if (
            current is not None
            and current["job_id"] == job_id
            and current.get("state") in ("paused", "interrupted")
        ):
            saved = state.record_of(current)
        elif job_id in state.interrupted:
            saved = state.interrupted[job_id]
        else:
            raise MethodError(NOT_RESUMABLE, "error.not_resumable", {})
        if results_job.is_results_job(saved.job):
            # The results are fetched through the owner's login: it has to be the one logged in.
            _signed_in_account(ctx)
        others_state = (
            current.get("state") if current is not None and current is not saved.job else None
        )
        if import_reserved(ctx) or (
            others_state is not None and others_state not in (*SETTLED_STATES, "interrupted")
        ):
            raise MethodError(JOB_RUNNING, "error.job_running", {})
        switched_to = _switched_to(saved.job, live)
        if switched_to is not None:
            # PokerCraft switched accounts under the job: it now collects for the one logged in.
            saved.account_id = switched_to["account_id"]
            saved.job["account"] = {
                "nickname": switched_to["nickname"],
                "brand": switched_to["brand"],
            }
        owner = live.account(saved.account_id)
        ended = state.ended_before(saved.job)
        # A ZIP import reads the user's own files, and a job that has ended fetches nothing more:
        # neither needs PokerCraft nor its owner's login.
        offline = ended or saved.job.get("mode") == "zip"
        logged_in = offline or live.browser.get("status") == "connected"
        # Nobody logged in (the browser closed, say): the job resumes and asks the user to log in.
        if owner is None or (
            not offline
            and live.active_account_id != saved.account_id
            and (logged_in or live.active_account_id)
        ):
            nickname = saved.job["account"].get("nickname") or (owner or {}).get("nickname") or ""
            raise MethodError(WRONG_ACCOUNT, "error.login_as_owner", {"nickname": nickname})
        if others_state == "interrupted" and state.saved is not None and state.saved.job is current:
            state.interrupted[current["job_id"]] = state.saved
        state.interrupted.pop(job_id, None)
        state.saved = saved
        live.job = job = saved.job
        if ended:
            state.to_its_end(saved)
        # The notice of a switch stays while the job collects for the new account.
        job.update(state=working_state(job.get("stage")), issue=None)
        if switched_to is None:
            job["notice"] = None
        state.publish_resumable()
        JobEvents(ctx).activity("job_resumed", "activity.resumed", {})
        if results_job.is_results_job(job):
            results_job.run_results(ctx, tick_seconds(os.environ))
            return None
        if not logged_in:
            stop_for_login(ctx, saved)
            state.files.save(saved)
            return None
        state.run_course()
        return None


def cancel(ctx: Context, params: dict) -> None:
    """collect.cancel {job_id}: the job stops for good; what it imported is kept. A job kept at
    its end by a worker that ended before it removed the job finishes instead."""
    job_id = _job_id(params)
    with ctx.events.lock:
        state = ctx.collection
        live = ctx.live
        job = live.job
        if (
            results_job.is_results_job(job)
            and job["job_id"] == job_id
            and job.get("state") not in SETTLED_STATES
        ):
            if job.get("state") in (*results_job.WORKING_STATES, "pausing"):
                job["state"] = "stopping"
                JobEvents(ctx).progress()
            elif job.get("state") != "stopping":
                results_job.cancel_results(ctx, job)
            return None
        if job is not None and job["job_id"] == job_id and job.get("state") not in SETTLED_STATES:
            if job.get("state") in ("stopping", "pausing") or job.get("state") in WORKING_STATES:
                if state.token is None or state.saved is None or state.saved.job is not job:
                    raise MethodError(NO_RUNNING_JOB, "error.no_running_job", {})
                job["state"] = "stopping"
                # Saved at once: a worker that ends before the job stops still stops it.
                state.files.save(state.saved)
                JobEvents(ctx).progress()
                return None
            state.record_of(job)
            state.cancel_now(job)
            return None
        if job_id in state.interrupted:
            saved = state.interrupted.pop(job_id)
            current_is_interrupted = job is not None and job.get("state") == "interrupted"
            if current_is_interrupted and state.saved is not None and state.saved.job is job:
                # The current interrupted job stays resumable.
                state.interrupted[job["job_id"]] = state.saved
            state.saved = saved
            live.job = saved.job
            state.cancel_now(saved.job)
            return None
        raise MethodError(NO_RUNNING_JOB, "error.no_running_job", {})


def recheck(ctx: Context, params: dict) -> None:
    """collect.recheck {}: checks the incident of a job waiting for the user again; the outcome
    comes by events (the member "collect" of the control file may say {"recheck": "fail"})."""
    with ctx.events.lock:
        _refuse_while_restoring(ctx)
        job = ctx.live.job
        if job is None or job.get("state") != "needs_user" or not job.get("issue"):
            raise MethodError(NOTHING_TO_RECHECK, "error.nothing_to_recheck", {})
        state = ctx.collection
        events = JobEvents(ctx)
        issue = job["issue"]
        events.activity("recheck_started", "activity.recheck_started", {})
        member = ctx.control.read().get(CONTROL_MEMBER)
        if isinstance(member, dict) and member.get("recheck") == "fail":
            incident = incidents.INCIDENTS.get(issue.get("error_code"))
            key = incidents.recheck_failed_key(incident) if incident else None
            events.activity("recheck_failed", key or issue.get("message_key"), {}, severity="warn")
            return None
        browser = ctx.live.browser
        if browser.get("status") == "closed":
            # Nothing to collect through yet: the browser has to be opened first.
            incident = incidents.INCIDENTS.get(issue.get("error_code"))
            key = incidents.recheck_failed_key(incident) if incident else None
            events.activity("recheck_failed", key or issue.get("message_key"), {}, severity="warn")
            return None
        state_members: dict[str, Any] = {}
        if browser.get("status") == "login_expired" and ctx.live.active_account_id is not None:
            # The user logged in again to fix it.
            browser.update(status="connected", since=now_text())
            state_members["browser"] = browser
        state.record_of(job)
        state.recover(job, "activity.resumed_after_fix")
        if state_members:
            ctx.events.emit("browser_changed", **state_members)
        state.run_course()
        return None


def results(ctx: Context, params: dict) -> dict:
    """collect.results {}."""
    with ctx.events.lock:
        _refuse_while_restoring(ctx)
        _refuse_if_unsettled(ctx)
        account = _signed_in_account(ctx)
        now = datetime.now(timezone.utc)
        job_id = "job-" + now.strftime("%Y%m%d-%H%M%S") + "-results"
        job = results_job.results_job(
            job_id, {"nickname": account["nickname"], "brand": account["brand"]}, now
        )
        ctx.collection.adopt_results(job, account["account_id"])
        JobEvents(ctx).progress()
        results_job.run_results(ctx, tick_seconds(os.environ))
        return {"job_id": job_id}


def register(registry: Registry) -> None:
    registry.method("collect.preview")(preview)
    registry.method("collect.start")(start)
    registry.method("collect.pause")(pause)
    registry.method("collect.resume")(resume)
    registry.method("collect.cancel")(cancel)
    registry.method("collect.recheck")(recheck)
    registry.method("collect.results")(results)
