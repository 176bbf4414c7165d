"""The setbacks a collection's course may take: unanswered requests and their retries, an
incident that waits for the user, another account logging in, a failure."""

from __future__ import annotations

from datetime import datetime, timedelta, timezone
from typing import TYPE_CHECKING

from ...events import timestamp
from .. import incidents
from ..jobs import now_text

if TYPE_CHECKING:
    from .course import Course, StepTaker

# Steps the demo waits before its own retry (one tick each: 1 s at the default pace).
RETRY_WAIT_STEPS = 5
AUTO_RETRY_STEPS = 10
FAILURE_KIND = "collector_stopped"


def _retry(course: "Course", attempt: int):
    seconds = RETRY_WAIT_STEPS
    course.job["state"] = "retry_wait"
    course.ctx.events.emit(
        "retry_scheduled",
        message_args={"attempt": attempt, "max": incidents.RETRY_MAX, "seconds": seconds},
        severity="warn",
        job_id=course.job["job_id"],
        job=course.job,
        next_retry_at=timestamp(datetime.now(timezone.utc) + timedelta(seconds=seconds)),
    )
    return RETRY_WAIT_STEPS


def _recovered(course: "Course", attempts: int):
    course.job["state"] = "downloading"
    course.run.activity(
        "retry_recovered",
        "activity.retry_recovered",
        {
            "seconds": RETRY_WAIT_STEPS * attempts,
            "attempt": attempts,
            "max": incidents.RETRY_MAX,
        },
    )


def _incident(course: "Course", code: str):
    incident = incidents.INCIDENTS[code]
    since = now_text()
    retry_at = None
    if incident.automatic:
        retry_at = timestamp(datetime.now(timezone.utc) + timedelta(seconds=AUTO_RETRY_STEPS))
    course.job.update(
        state="needs_user",
        issue={
            "incident_id": f"inc-{course.job['job_id'][4:]}-{code.lower()}-{course.saved.step}",
            "error_code": code,
            "message_key": incidents.INCIDENT_PREFIX + code,
            "message_args": incidents.message_args(
                incident,
                course.counters.get("hands_imported", 0),
                course.counters.get("archives_done", 0),
            ),
            "remedy_key": incidents.REMEDY_PREFIX + code,
            "actions": list(incident.actions),
            "severity": incident.severity,
            "since": since,
            "retry_at": retry_at,
        },
    )
    state: dict = {}
    if code == "AUTH_REQUIRED":
        course.ctx.live.browser.update(status="login_expired", since=since)
        state["browser"] = course.ctx.live.browser
    course.ctx.live.browser.pop("foreground", None)
    course.run.activity(
        "job_needs_user",
        course.job["issue"]["message_key"],
        course.job["issue"]["message_args"],
        severity="error" if incident.severity == "error" else "warn",
        **state,
    )
    return AUTO_RETRY_STEPS if retry_at else "stop"


def _switch(course: "Course", _):
    live = course.ctx.live
    owner = course.job["account"]["nickname"]
    other = next((a for a in live.accounts if a["nickname"] != owner), None)
    if other is None:
        return None
    live.active_account_id = other["account_id"]
    for account in live.accounts:
        account["active"] = account["account_id"] == other["account_id"]
    live.browser.update(status="connected", since=now_text(), nickname=other["nickname"])
    live.browser.pop("foreground", None)
    course.ctx.events.emit(
        "account_changed",
        message_key="activity.account_changed",
        message_args={"nickname": other["nickname"], "brand": other["brand"]},
        severity="warn",
        activity=True,
        browser=live.browser,
        account=live.account(other["account_id"]),
    )
    course.job.update(
        state="paused",
        notice={
            "kind": "account_switched",
            "from": {"nickname": owner},
            "to": {"nickname": other["nickname"]},
        },
    )
    course.run.activity("checkpointed", "activity.checkpointed", {"nickname": owner})
    return "stop"


def _fail(course: "Course", stage: str):
    course.job.update(state="failed", current=None, eta=None, result=None)
    course.ctx.live.browser.pop("foreground", None)
    if course.ctx.live.analysis_building is not None:
        course.run.analysis_building(None)
    course.run.activity("job_failed", "error.internal", {"kind": FAILURE_KIND}, severity="error")
    course.ctx.collection.files.remove(course.job["job_id"])
    return "stop"


STEPS: dict[str, "StepTaker"] = {
    "retry": _retry,
    "recovered": _recovered,
    "incident": _incident,
    "switch": _switch,
    "fail": _fail,
}
