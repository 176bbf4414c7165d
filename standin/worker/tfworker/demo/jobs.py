"""Demo collection jobs: the job record and its stages, the events that announce its
changes, and the script of the needs-you scenario (collections themselves: collection/).

A script is a generator over the worker's context; each `yield` waits one
tick (see runner.py). Every change of the live state is announced by an
event carrying the changed member.
"""

from __future__ import annotations

from datetime import datetime, timedelta, timezone
from typing import TYPE_CHECKING, Iterable, Iterator

from ..events import timestamp
from ..zip_imports import lay_over_analysis

if TYPE_CHECKING:
    from ..context import Context

STAGE_ORDER = ("discover", "download", "validate", "verify_map", "import", "audit", "analysis")

STATE_OF_STAGE = {
    "discover": "discovering",
    "download": "downloading",
    "validate": "validating",
    "verify_map": "verifying_mapping",
    "import": "importing",
    "audit": "auditing",
    "analysis": "building_analysis",
}

# The demo collection: how much it finds and brings in.
ENTRIES = 14
RUNNING_ENTRIES = 1
ARCHIVES = 9
HANDS_DOWNLOADED = 1204
HANDS_DUPLICATE = 36
HANDS_NEW = HANDS_DOWNLOADED - HANDS_DUPLICATE
NEW_OPPONENTS = 212
TOURNAMENTS = (
    "Bounty Hunters $5.40",
    "Daily Main Event $25",
    "Zodiac Ox Bounty $10.80",
    "Speed Racer $3.30",
)
# Where the needs-you scenario's job stops.
STOPPED_AT_ARCHIVE = 4
AUTH_REQUIRED = "AUTH_REQUIRED"
INCIDENT_PREFIX = "incident."
REMEDY_PREFIX = "remedy."


def now_text() -> str:
    return timestamp(datetime.now(timezone.utc))


def timeline_at(stage: str | None) -> dict:
    """Stages before `stage` done, `stage` active, the rest pending; all done for None."""
    if stage is None:
        return {name: "done" for name in STAGE_ORDER}
    position = STAGE_ORDER.index(stage)
    return {
        name: "done" if index < position else "active" if index == position else "pending"
        for index, name in enumerate(STAGE_ORDER)
    }


def new_job(job_id: str, account: dict, now: datetime, history_days: int = 7) -> dict:
    """A "new hands" job at its first stage."""
    today = now.astimezone(timezone.utc).date()
    return {
        "job_id": job_id,
        "state": "discovering",
        "stage": "discover",
        "mode": "new",
        "params": {
            "from": (today - timedelta(days=history_days)).isoformat(),
            "to": (today - timedelta(days=1)).isoformat(),
            "tz": "UTC+07:00",
            "started_at": timestamp(now),
        },
        "account": {"nickname": account["nickname"], "brand": account["brand"]},
        "counters": {
            "archives_planned": 0,
            "archives_done": 0,
            "archives_valid": 0,
            "discovery_complete": False,
            "hands_downloaded": 0,
            "hands_duplicate": 0,
            "hands_imported": 0,
            "hands_waiting_proof": 0,
            "hands_named": 0,
            "hands_scoped": 0,
            "sources_verified": 0,
            "sources_scoped": 0,
            "aliases_unknown": 0,
            "conflicts": 0,
            "quarantined": 0,
            "analysis_hands": 0,
        },
        "timeline": timeline_at("discover"),
        "current": None,
        "eta": None,
        "eta_wait": None,
        "notice": None,
        "issue": None,
        "result": None,
    }


def enter_stage(job: dict, stage: str) -> None:
    job["stage"] = stage
    job["state"] = STATE_OF_STAGE[stage]
    job["timeline"] = timeline_at(stage)
    job["current"] = None


def archive_counters(done):
    """The job's counters once `done` archives are downloaded."""
    return {
        "archives_done": done,
        "hands_downloaded": downloaded_hands(done),
        "hands_duplicate": HANDS_DUPLICATE * done // ARCHIVES,
    }


def downloaded_hands(archives: int) -> int:
    """Hands in the first `archives` ZIP files, spread evenly over the plan."""
    return HANDS_DOWNLOADED * archives // ARCHIVES


def at_download(job: dict, archives_done: int, now: datetime) -> None:
    """Puts the job in the download stage with `archives_done` of the ZIP files in."""
    enter_stage(job, "download")
    counters = job["counters"]
    counters.update(
        archives_planned=ARCHIVES,
        archives_done=archives_done,
        discovery_complete=True,
        hands_downloaded=downloaded_hands(archives_done),
        hands_duplicate=HANDS_DUPLICATE * archives_done // ARCHIVES,
        last_saved_at=timestamp(now),
    )


class JobEvents:
    """Announces changes of the live job; callers change the state, then announce it."""

    def __init__(self, ctx: "Context"):
        self.ctx = ctx

    @property
    def job(self) -> dict:
        job = self.ctx.live.job
        assert job is not None
        return job

    def saved(self) -> None:
        self.job["counters"]["last_saved_at"] = now_text()

    def progress(self) -> None:
        self.ctx.events.emit("job_progress", job_id=self.job["job_id"], job=self.job)

    def activity(
        self, event_code: str, message_key: str, args: dict, severity: str = "info", **state
    ) -> None:
        self.ctx.events.emit(
            event_code,
            message_key=message_key,
            message_args=args,
            severity=severity,
            activity=True,
            job_id=self.job["job_id"],
            job=self.job,
            **state,
        )

    def browser(self, foreground: dict | None) -> None:
        browser = self.ctx.live.browser
        if foreground is None:
            browser.pop("foreground", None)
        else:
            browser["foreground"] = foreground
        self.ctx.events.emit("browser_changed", browser=browser)

    def analysis_building(self, since: str | None) -> None:
        self.ctx.live.analysis_building = since
        self.ctx.events.emit("analysis_building", analysis_building=since)


def finish_analysis(
    ctx: "Context", added: int, named: int | None = None, stores: Iterable[str] = ()
) -> None:
    """The analysis is verified again with `added` more hands of the hero from these stores,
    `named` of them with every opponent named (all when not given). An installation without
    an analysis gets one with its first hands."""
    named = added if named is None else named
    if ctx.live.analysis is None and not added:
        return
    analysis = ctx.live.analysis_record()
    analysis["status"] = "verified"
    analysis["built_at"] = now_text()
    lay_over_analysis(ctx.live, added, analysis["built_at"], named, stores)


def auth_issue(since: str, imported: int) -> dict:
    """The incident of a PokerCraft login that expired during the collection."""
    return {
        "incident_id": "inc-" + since.replace(":", "").replace("-", "").replace(".", "")[:15],
        "error_code": AUTH_REQUIRED,
        "message_key": INCIDENT_PREFIX + AUTH_REQUIRED,
        "message_args": {"imported": imported, "archives": STOPPED_AT_ARCHIVE},
        "remedy_key": REMEDY_PREFIX + AUTH_REQUIRED,
        "actions": ["open_browser", "recheck"],
        "severity": "warn",
        "since": since,
        "retry_at": None,
    }


def needs_user_script(ctx: "Context") -> Iterator[None]:
    """A download that stops because the login expired, and waits for the user."""
    run = JobEvents(ctx)
    job = run.job
    counters = job["counters"]
    for done in range(counters["archives_done"] + 1, STOPPED_AT_ARCHIVE + 1):
        counters.update(archive_counters(done))
        run.saved()
        run.progress()
        yield
    since = now_text()
    ctx.live.browser.update(status="login_expired", since=since)
    ctx.live.browser.pop("foreground", None)
    job.update(state="needs_user", issue=auth_issue(since, counters["hands_imported"]))
    ctx.events.emit(
        "job_needs_user",
        message_key=job["issue"]["message_key"],
        message_args=job["issue"]["message_args"],
        severity="warn",
        activity=True,
        job_id=job["job_id"],
        job=job,
        browser=ctx.live.browser,
    )
