"""Demo collections of hands: what a collection finds on PokerCraft (its plan), the steps it
goes through (plain data made from the plan and the job's options), and the script that
takes those steps one per tick on the worker's one script runner (runner.py).

A job's course is a list of steps, each a (kind, argument) pair. Each step sets the job's
counters to what they are after it (never adds to them), so a job can go on from any
saved step: after a pause, a fixed incident, or a worker that ended in between. The job
file (job_files.py) keeps the job, its plan, its options and the next step.

Options of a job (the scenario's, overlaid by the member "collect" of the control file
when the job starts; see demo/scenarios.py):
    "incident": CODE      the job stops in "needs_user" with that incident (demo/incidents.py)
    "at": STAGE           ... at the start of that stage (default "download")
    "retry": N            N unanswered requests in the download, each a "retry_wait";
                          from 3 on, the job stops with NETWORK_UNAVAILABLE
    "aof": true           an All-in or Fold download after the checks of the files
    "switch": true        another account logs in to the browser during the download:
                          the job saves its owner's progress and pauses; resumed, it
                          goes on for the account now logged in
    "issues": true        the job finishes with unresolved items ("completed_with_issues")
    "fail": STAGE         the job fails at the start of that stage
"""

from __future__ import annotations

import dataclasses
import math
from dataclasses import dataclass, field
from datetime import date, datetime, timedelta, timezone
from typing import TYPE_CHECKING, Any, Callable, Iterator

from ..data import aof_set
from ..data.plan import (
    BATCH_DAYS,
    BATCH_HANDS,
    HERO_ACCOUNTS,
    EntryPlan,
    batch_first_index,
    batch_plan,
    demo_plan,
)
from .. import zip_imports
from ..events import timestamp
from ..job_files import SavedJob
from . import incidents, jobs, originals
from .jobs import JobEvents, enter_stage, finish_analysis, now_text, timeline_at

if TYPE_CHECKING:
    from ..context import Context

CONTROL_MEMBER = "collect"
# Job states in which the script is at work (the page's "running").
WORKING_STATES = (
    "preflight",
    "awaiting_login",
    "ready",
    "discovering",
    "downloading",
    "validating",
    "verifying_mapping",
    "importing",
    "auditing",
    "building_analysis",
    "retry_wait",
)
FINISHED_STATES = ("completed", "completed_with_issues", "cancelled", "failed")
# The stages an incident or a failure may be placed at.
PLACES = ("discover", "download", "validate", "aof", "verify_map", "import", "audit", "analysis")

# Steps the demo waits before its own retry (one tick each: 1 s at the default pace).
RETRY_WAIT_STEPS = 5
AUTO_RETRY_STEPS = 10
ARCHIVE_ENTRIES = 3  # entries per downloaded ZIP file
AOF_HANDS = 186
AOF_STEPS = 3
ISSUE_ALIASES = 3
ISSUE_CONFLICTS = 1
FAILURE_KIND = "collector_stopped"
RUNNING_ENTRY = ("Daily Main Event $25", 57)


# -- options --


def job_options(world_options: dict, control: dict) -> dict:
    """The options of a new job: the scenario's, laid over by the control file's "collect"."""
    chosen = dict(world_options)
    member = control.get(CONTROL_MEMBER)
    if isinstance(member, dict):
        chosen.update(member)
    options: dict[str, Any] = {}
    if chosen.get("incident") in incidents.INCIDENTS:
        options["incident"] = chosen["incident"]
        options["at"] = chosen["at"] if chosen.get("at") in PLACES else "download"
    retry = chosen.get("retry")
    if type(retry) is int and retry > 0:
        options["retry"] = min(retry, incidents.RETRY_MAX)
    for flag in ("aof", "switch", "issues"):
        if chosen.get(flag) is True:
            options[flag] = True
    if chosen.get("fail") in PLACES:
        options["fail"] = chosen["fail"]
    return options


# -- the plan: what PokerCraft holds for the job --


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


# -- the steps --


def job_steps(plan: JobPlan, options: dict) -> list[tuple[str, Any]]:
    """The job's course as plain data: (kind, argument) pairs, in order."""
    steps: list[tuple[str, Any]] = []

    def stage(name: str, work: list[tuple[str, Any]]) -> None:
        steps.append(("enter", name))
        if options.get("fail") == name:
            steps.append(("fail", name))
        if options.get("incident") and options.get("at") == name:
            steps.append(("incident", options["incident"]))
        steps.extend(work)

    if not plan.local:
        stage("discover", [("discover", 0), ("discover", 1)])
        download: list[tuple[str, Any]] = [
            ("download", done) for done in range(1, plan.archives + 1)
        ]
        retries = options.get("retry", 0)
        if retries:
            waits = [("retry", attempt) for attempt in range(1, retries + 1)]
            after = (
                ("incident", "NETWORK_UNAVAILABLE")
                if retries >= incidents.RETRY_MAX
                else ("recovered", retries)
            )
            download[1:1] = [*waits, after]
        if options.get("switch"):
            download[1:1] = [("switch", None)]
        stage("download", download + [("downloaded", None)])
    stage(
        "validate", [("validate", valid) for valid in thirds(plan.archives)] + [("validated", None)]
    )
    if options.get("aof"):
        stage("aof", [("aof", k) for k in range(1, AOF_STEPS + 1)])
    stage("verify_map", [("verify", k) for k in range(1, len(plan.imports) + 1)])
    stage("import", [("import", k) for k in range(1, len(plan.imports) + 1)] + [("imported", None)])
    stage("audit", [])
    stage("analysis", [("analysis", part) for part in (1, 2, 3)])
    steps.append(("finish", None))
    return steps


def thirds(total: int) -> list[int]:
    """Archives valid after each of three checks (fewer when there are fewer archives)."""
    marks = sorted({math.ceil(total * k / 3) for k in (1, 2, 3)})
    return [m for m in marks if m > 0] or [0]


def first_step_of(steps: list[tuple[str, Any]], stage: str) -> int:
    """Where a job that stopped in `stage` (without a saved step) goes on: that stage's start."""
    for index, step in enumerate(steps):
        if step == ("enter", stage):
            return index
    return 0


# -- the script --


class Course:
    """Takes the steps of one job; every method runs under the state lock."""

    def __init__(self, ctx: "Context", saved: SavedJob):
        self.ctx = ctx
        self.saved = saved
        self.plan = JobPlan.from_json(saved.plan)
        self.steps = job_steps(self.plan, saved.options)
        self.run = JobEvents(ctx)

    @property
    def job(self) -> dict:
        return self.saved.job

    @property
    def counters(self) -> dict:
        return self.saved.job["counters"]

    def mark_saved(self) -> None:
        """The time of the record the next step saves (before that step's events carry it)."""
        self.counters["last_saved_at"] = now_text()

    def save(self, next_step: int) -> None:
        self.saved.step = next_step
        self.ctx.collection.files.save(self.saved)

    def take(self, kind: str, arg: Any) -> str | int | None:
        """Takes one step: None to go on, a number of ticks to wait first, or "stop"."""
        return getattr(self, "_" + kind)(arg)

    # Stages and their work.

    def _enter(self, stage: str):
        if stage == "aof":
            self.job.update(stage="aof", state="downloading", current=None)
            self.job["timeline"] = timeline_at("verify_map")
        else:
            enter_stage(self.job, stage)
        counters = self.counters
        if stage == "download":
            self.run.progress()
            foreground = {
                "reason": "download",
                "args": {"hands": self.plan.hands_downloaded},
                "since": now_text(),
            }
            self.run.browser(foreground)
            return None
        if stage == "verify_map":
            counters.update(hands_scoped=self.plan.hands_new, sources_scoped=self.plan.archives)
            self.job["eta"] = [60, 180]
        elif stage == "import":
            counters["sources_verified"] = self.plan.archives
            self.job["eta"] = [20, 60]
        elif stage == "analysis":
            self.run.progress()
            self.run.analysis_building(now_text())
            return None
        self.run.progress()
        return None

    def _discover(self, part: int):
        plan = self.plan
        if part == 0:
            self.counters["archives_planned"] = max(1, plan.archives // 2) if plan.archives else 0
            self.run.progress()
        else:
            self.counters.update(archives_planned=plan.archives, discovery_complete=True)
            found = {"entries": plan.found, "running": plan.running}
            self.run.activity("entries_discovered", "activity.discovered", found)

    def _download(self, done: int):
        plan = self.plan
        # The archive is kept with the others before the counters say it is in.
        entries = plan.imports[(done - 1) * ARCHIVE_ENTRIES : done * ARCHIVE_ENTRIES]
        originals.keep(
            self.ctx.data_root,
            self.job["job_id"],
            self.job["account"].get("nickname") or "",
            done,
            entries,
        )
        share = lambda total: total * done // plan.archives  # noqa: E731
        self.counters.update(
            archives_done=done,
            hands_downloaded=share(plan.hands_downloaded),
            hands_duplicate=share(plan.hands_duplicate),
        )
        if self.job["state"] == "retry_wait":
            self.job["state"] = "downloading"
        self.run.progress()

    def _downloaded(self, _):
        plan = self.plan
        self.run.browser(None)
        self.run.activity(
            "archives_downloaded",
            "activity.downloaded",
            {
                "archives": plan.archives,
                "hands": plan.hands_downloaded,
                "duplicates": plan.hands_duplicate,
            },
        )

    def _validate(self, valid: int):
        self.counters["archives_valid"] = valid
        self.run.progress()

    def _validated(self, _):
        total = self.plan.archives
        self.run.activity(
            "archives_validated",
            "activity.validated",
            {"ok": total, "total": total},
            severity="success",
        )

    def _aof(self, k: int):
        # With an analysis, the All-in or Fold hands come from (and go into) its
        # demo set, so the All-in or Fold screen grows by what the job counted.
        analysis = self.ctx.analysis
        if k < AOF_STEPS:
            total = (
                aof_set.aof_hands_waiting(analysis.anchor) if analysis is not None else AOF_HANDS
            )
            self.counters["aof_hands"] = total * k // AOF_STEPS
            self.run.progress()
        else:
            hands = (
                aof_set.collect_aof_hands(analysis.anchor) if analysis is not None else AOF_HANDS
            )
            self.counters["aof_hands"] = hands
            self.run.activity(
                "aof_downloaded", "activity.aof_downloaded", {"hands": hands}, severity="success"
            )

    def _verify(self, k: int):
        plan = self.plan
        name = plan.imports[k - 1][0]
        self.job["current"] = {"kind": "capture", "tournament": name}
        self.counters.update(
            hands_named=plan.hands_named * k * 3 // (5 * len(plan.imports)),
            sources_verified=min(plan.archives, plan.archives * k // len(plan.imports)),
        )
        self.run.activity("session_mapped", "activity.session_mapped", {"tournament": name})

    def _import(self, k: int):
        plan = self.plan
        name, hands = plan.imports[k - 1]
        imported = sum(h for _, h in plan.imports[:k])
        named_before = plan.hands_named * 3 // 5
        self.counters.update(
            hands_imported=imported,
            hands_named=named_before + (plan.hands_named - named_before) * k // len(plan.imports),
        )
        self.run.activity(
            "entry_imported", "activity.entry_imported", {"tournament": name, "hands": hands}
        )

    def _imported(self, _):
        self.job["eta"] = None
        self.counters.update(hands_named=self.plan.hands_named, hands_imported=self.plan.hands_new)
        self.run.progress()

    def _analysis(self, part: int):
        self.counters["analysis_hands"] = self.plan.hands_new * part // 3
        self.run.progress()

    # Things that go wrong.

    def _retry(self, attempt: int):
        seconds = RETRY_WAIT_STEPS
        self.job["state"] = "retry_wait"
        self.ctx.events.emit(
            "retry_scheduled",
            message_args={"attempt": attempt, "max": incidents.RETRY_MAX, "seconds": seconds},
            severity="warn",
            job_id=self.job["job_id"],
            job=self.job,
            next_retry_at=timestamp(datetime.now(timezone.utc) + timedelta(seconds=seconds)),
        )
        return RETRY_WAIT_STEPS

    def _recovered(self, attempts: int):
        self.job["state"] = "downloading"
        self.run.activity(
            "retry_recovered",
            "activity.retry_recovered",
            {
                "seconds": RETRY_WAIT_STEPS * attempts,
                "attempt": attempts,
                "max": incidents.RETRY_MAX,
            },
        )

    def _incident(self, code: str):
        incident = incidents.INCIDENTS[code]
        since = now_text()
        retry_at = None
        if incident.automatic:
            retry_at = timestamp(datetime.now(timezone.utc) + timedelta(seconds=AUTO_RETRY_STEPS))
        self.job.update(
            state="needs_user",
            issue={
                "incident_id": f"inc-{self.job['job_id'][4:]}-{code.lower()}-{self.saved.step}",
                "error_code": code,
                "message_key": incidents.INCIDENT_PREFIX + code,
                "message_args": incidents.message_args(
                    incident,
                    self.counters.get("hands_imported", 0),
                    self.counters.get("archives_done", 0),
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
            self.ctx.live.browser.update(status="login_expired", since=since)
            state["browser"] = self.ctx.live.browser
        self.ctx.live.browser.pop("foreground", None)
        self.run.activity(
            "job_needs_user",
            self.job["issue"]["message_key"],
            self.job["issue"]["message_args"],
            severity="error" if incident.severity == "error" else "warn",
            **state,
        )
        return AUTO_RETRY_STEPS if retry_at else "stop"

    def _switch(self, _):
        live = self.ctx.live
        owner = self.job["account"]["nickname"]
        other = next((a for a in live.accounts if a["nickname"] != owner), None)
        if other is None:
            return None
        live.active_account_id = other["account_id"]
        for account in live.accounts:
            account["active"] = account["account_id"] == other["account_id"]
        live.browser.update(status="connected", since=now_text(), nickname=other["nickname"])
        live.browser.pop("foreground", None)
        self.ctx.events.emit(
            "account_changed",
            message_key="activity.account_changed",
            message_args={"nickname": other["nickname"], "brand": other["brand"]},
            severity="warn",
            activity=True,
            browser=live.browser,
            account=live.account(other["account_id"]),
        )
        self.job.update(
            state="paused",
            notice={
                "kind": "account_switched",
                "from": {"nickname": owner},
                "to": {"nickname": other["nickname"]},
            },
        )
        self.run.activity("checkpointed", "activity.checkpointed", {"nickname": owner})
        return "stop"

    def _fail(self, stage: str):
        self.job.update(state="failed", current=None, eta=None, result=None)
        self.ctx.live.browser.pop("foreground", None)
        if self.ctx.live.analysis_building is not None:
            self.run.analysis_building(None)
        self.run.activity("job_failed", "error.internal", {"kind": FAILURE_KIND}, severity="error")
        self.ctx.collection.files.remove(self.job["job_id"])
        return "stop"

    def _finish(self, _):
        return finish(self)


def finish(course: Course) -> str:
    """The end of a job that took every step: its hands are credited and kept, and its result
    is shown."""
    ctx, plan, job, counters = course.ctx, course.plan, course.job, course.counters
    credited = credit_hands(
        ctx, course.saved, plan, plan.files, lambda: add_to_analysis(ctx, plan), to_end=True
    )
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


def stop_for_login(ctx: "Context", saved: SavedJob) -> None:
    """A job resumed while nobody is logged in to PokerCraft stops at once for the user: the
    browser is to be opened, or the login renewed."""
    code = "BROWSER_CLOSED" if ctx.live.browser.get("status") == "closed" else "AUTH_REQUIRED"
    Course(ctx, saved).take("incident", code)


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


def credit_hands(
    ctx: "Context",
    saved: SavedJob,
    plan: JobPlan,
    files: list[dict] | None,
    take: Callable[[], tuple[int, int, int, list]],
    to_end: bool,
) -> CreditedHands:
    """Credits the hands a job brought in to their owners and keeps them for the next start,
    once per job. A ZIP import commits these of its `files` (None: it imported none), each
    into its own owner's store; a collection commits what `take` adds (see
    commit_collection) and credits the job's owner."""
    job = saved.job
    account = owner_account(ctx, job)
    finished_at = now_text()
    if plan.local:
        credit = (
            zip_imports.commit(ctx, job, files, finished_at)
            if files is not None
            else zip_imports.Credit()
        )
        own = credit.by_account.get(account["account_id"], 0) if account else 0
        hands, named, analysed = credit.hands, 0, credit.analysed
        stores, fresh = credit.analysed_by, credit.fresh
    else:
        collected, fresh = commit_collection(ctx, job, account, finished_at, take, to_end)
        hands, named, analysed = collected.hands, collected.named, collected.analysed
        own = collected.hands
        stores = [account["account_id"]] if account is not None and analysed else []
    before = account["coverage"].get("hands", 0) - own if account else 0
    return CreditedHands(hands, named, analysed, own, before, stores, fresh)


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
    the batch), then its owner is credited (with the days of the job when it ran `to_end`)
    and it is kept for the next start. Answers what
    was kept and whether it was kept now: a job kept before (by a worker that ended before it
    removed the job's file), which that start laid over the accounts and the set already, is
    not committed again."""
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
    )
    zip_imports.credit_collection(ctx.live, collected)
    zip_imports.keep_collection(ctx, collected)
    return collected, True


def add_batch_entries(database, wanted: list[int] | None) -> tuple[int, int, list[int]]:
    """Adds these entries of the collected batch (all of it for None), those not added yet;
    answers (hands added, of them named, the entries added)."""
    pending = database.batch_entries()
    entries = sorted(pending if wanted is None else pending & set(wanted))
    added, named = database.add_batch_entries(entries)
    return added, named, entries


def keep_imported(ctx: "Context", saved: SavedJob) -> dict | None:
    """What a collection stopped for good keeps: the entries it imported go into the analysis
    and its owner's count, and are kept for the next start of the worker (a ZIP import keeps
    the files it imported in full, as at its end). Answers the job's result, or None when
    nothing was imported."""
    job = saved.job
    counters = job["counters"]
    imported = counters.get("hands_imported", 0)
    if not imported:
        return None
    plan = JobPlan.from_json(saved.plan)
    done = 0
    while done < len(plan.imports) and sum(h for _, h in plan.imports[: done + 1]) <= imported:
        done += 1

    def take() -> tuple[int, int, int, list]:
        if ctx.analysis is not None and plan.entries:
            added, named, entries = add_batch_entries(ctx.analysis.database(), plan.entries[:done])
            return added, named, added, entries
        # Saved, but the analysis cannot take these in (hands it does not know).
        return imported, counters.get("hands_named", 0), 0, []

    files = plan.files[:done] if done else None
    credited = credit_hands(ctx, saved, plan, files, take, to_end=False)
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


def course_script(token: object):
    """The script of the job claimed with `token` (see methods/collect.py), from its saved step."""

    def script(ctx: "Context") -> Iterator[None]:
        return _steps(ctx, token)

    return script


def _steps(ctx: "Context", token: object) -> Iterator[None]:
    yield
    while True:
        collection = ctx.collection
        if collection.token is not token or collection.saved is None:
            return
        course = Course(ctx, collection.saved)
        job = course.job
        if job["state"] == "pausing":
            job["state"] = "paused"
            course.mark_saved()
            course.save(course.saved.step)
            course.run.activity("job_paused", "activity.paused", {})
            collection.token = None
            return
        if job["state"] == "stopping":
            collection.cancel_now(job)
            return
        if job["state"] not in WORKING_STATES and job["state"] != "needs_user":
            return
        index = course.saved.step
        if index >= len(course.steps):
            return
        if job["state"] == "needs_user":
            # Waiting for the worker's own retry: it has come.
            collection.recover(job, "activity.resumed_after_fix")
        kind, arg = course.steps[index]
        course.mark_saved()
        outcome = course.take(kind, arg)
        if job["state"] not in FINISHED_STATES:
            course.save(index + 1)
        if outcome == "stop":
            collection.token = None
            return
        assert not isinstance(outcome, str)
        for _ in range(outcome or 0):
            yield
            if collection.token is not token or job["state"] in ("pausing", "stopping"):
                break
        yield


def working_state(stage: str | None) -> str:
    """The state of a job at work in `stage`."""
    if stage == "aof":
        return "downloading"
    return jobs.STATE_OF_STAGE.get(stage or "discover", "discovering")


def step_to_go_on(steps: list[tuple[str, Any]], job: dict) -> int:
    """Where a job that stopped without a saved step goes on: the start of its stage, or in
    the download and the checks of the files, the archive it was at."""
    stage = job.get("stage") or "discover"
    counters = job.get("counters") or {}
    done = {
        "download": ("download", counters.get("archives_done", 0)),
        "validate": ("validate", counters.get("archives_valid", 0)),
    }
    if stage in done and done[stage][1] and done[stage] in steps:
        return steps.index(done[stage])
    return first_step_of(steps, stage)


def scenario_script(ctx: "Context") -> Iterator[None]:
    """The script of a scenario that starts with a collection under way (demo/scenarios.py):
    its job follows the demo plan with the scenario's options."""
    job = ctx.live.job
    assert job is not None
    options = job_options(ctx.world.collect_options, ctx.control.read())
    state = ctx.collection
    state.adopt(job, ctx.live.active_account_id, scenario_plan(), options)
    return _steps(ctx, state.claim())
