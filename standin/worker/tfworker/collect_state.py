"""The worker's collection jobs: the current one with its course, the interrupted ones that
can be resumed, and the one script runner that takes a job's steps.

Every method runs under the state lock. A course runs on a runner of its own, claimed with
a token: starting another course, pausing a job that waits for the user or cancelling it
takes the token away, and a course whose token is gone takes no further step.
"""

from __future__ import annotations

from datetime import datetime, timezone
from pathlib import Path
from typing import TYPE_CHECKING, Any

from .demo import results_job
from .demo.collection.course import course_script
from .demo.collection.crediting import owner_account
from .demo.collection.plan import JobPlan, scenario_plan
from .demo.collection.steps import FINISHED_STATES, job_steps, step_to_go_on, working_state
from .demo.jobs import JobEvents, enter_stage, now_text
from .job_files import JobFiles, SavedJob, jobs_dir
from .runner import ScriptRunner
from .zip_imports import ENDED, STOPPED, KeptImports

if TYPE_CHECKING:
    from .context import Context


def import_reserved(ctx: "Context") -> bool:
    """Whether an import is being committed (no job or restore starts meanwhile)."""
    collection = getattr(ctx, "collection", None)
    return collection is not None and collection.importing


class CollectState:
    def __init__(self, root: Path, scenario: str, tick: float):
        self.files = JobFiles(jobs_dir(root, scenario))
        self.tick = tick
        self.saved: SavedJob | None = None  # the current job's record, when it is a collection
        self.interrupted: dict[str, SavedJob] = {}  # resumable jobs other than the current one
        self.token: object | None = None
        # An import is being committed beside the request loop: no other job or restore starts
        # until it is published or given up (methods/zip.py).
        self.importing = False
        self._ctx: "Context | None" = None

    def bind(self, ctx: "Context") -> "CollectState":
        self._ctx = ctx
        return self

    @property
    def ctx(self) -> "Context":
        assert self._ctx is not None
        return self._ctx

    # At start.

    def restore(self) -> None:
        """Jobs left unfinished by the worker's last run become interrupted and resumable;
        the newest is the current job unless the scenario has a job of its own. A job the user
        stopped for good before that worker ended (its stop under way, or what it imported kept
        already) is no such job: it is the current one, stopping, and its stop is made good
        when its course next steps (what it imported kept once); while the scenario has a job
        of its own, or a newer one stops, it waits in its file for a later start."""
        live = self.ctx.live
        stopping: SavedJob | None = None
        for saved in self.files.load_all():
            state = saved.job.get("state")
            if self._stopped(saved):
                stopping = saved
                continue
            if state in FINISHED_STATES:
                self.files.remove(saved.job["job_id"])
                continue
            saved.job["state"] = "interrupted"
            saved.job["current"] = None
            self.files.save(saved)
            self.interrupted[saved.job["job_id"]] = saved
        if live.job is None and stopping is not None:
            stopping.job.update(state="stopping", current=None, issue=None)
            self.files.save(self.take(stopping))
            self.run_course()
        newest = list(self.interrupted.values())[-1:] if live.job is None else []
        for saved in newest:
            live.job = saved.job
            self.saved = saved
        self.publish_resumable()

    def _stopped(self, saved: SavedJob) -> bool:
        """Whether the user stopped the job for good (a results job keeps nothing, and a worker
        that ends while it stops leaves it as it was)."""
        job = saved.job
        if results_job.is_results_job(job):
            return False
        if job.get("state") in ("stopping", "cancelled"):
            return True
        return KeptImports.of(self.ctx).ending_of(job["job_id"]) == STOPPED

    def ended_before(self, job: dict) -> bool:
        """Whether the job was kept at its end, by a worker that ended before it removed the
        job's file: it has finished, with nothing left to fetch or import."""
        if results_job.is_results_job(job):
            return False
        return KeptImports.of(self.ctx).ending_of(job["job_id"]) == ENDED

    def to_its_end(self, saved: SavedJob) -> None:
        """A job that `ended_before` goes on with its last step, its end (it answers what was
        kept); it needs no login."""
        steps = job_steps(JobPlan.from_json(saved.plan), saved.options)
        saved.step = steps.index(("finish", None))
        enter_stage(saved.job, "analysis")

    def publish_resumable(self) -> None:
        """The snapshot's list of resumable jobs: every interrupted one (the current one too)."""
        records = list(self.interrupted.values())
        if self.saved is not None and self.saved.job.get("state") == "interrupted":
            records.append(self.saved)
        seen = set()
        listed = []
        for saved in records:
            job = saved.job
            if job["job_id"] in seen:
                continue
            seen.add(job["job_id"])
            listed.append(
                {
                    "job_id": job["job_id"],
                    "account_id": saved.account_id,
                    "account": {
                        "nickname": job["account"].get("nickname"),
                        "brand": job["account"].get("brand"),
                    },
                    "params": {"from": job["params"].get("from"), "to": job["params"].get("to")},
                    "counters": {"hands_imported": job["counters"].get("hands_imported", 0)},
                }
            )
        # Jobs of the scenario itself (not made by this state) stay listed as they are.
        own = {entry["job_id"] for entry in listed}
        kept = [
            r
            for r in self.ctx.live.resumable
            if r.get("job_id") not in own and not self._known(r.get("job_id"))
        ]
        self.ctx.live.resumable = kept + listed

    def _known(self, job_id) -> bool:
        return self.saved is not None and self.saved.job["job_id"] == job_id

    # The current job.

    def adopt(
        self,
        job: dict,
        account_id: str | None,
        plan: JobPlan,
        options: dict,
        step: int = 0,
    ) -> SavedJob:
        """Makes `job` (the live job record) the current job with its course."""
        saved = SavedJob(job, account_id, step, plan.to_json(), options)
        self.files.save(saved)
        return self.take(saved)

    def take(self, saved: SavedJob) -> SavedJob:
        """Makes a job whose record is saved already the current job."""
        self.saved = saved
        self.ctx.live.job = saved.job
        return saved

    def adopt_results(self, job: dict, account_id: str | None) -> SavedJob:
        """Makes a results job (demo/results_job.py) the current job. It is kept like a
        collection, so it outlives the worker too; its days done are its own counters, so it
        needs no plan, options or step."""
        self.token = None
        self.saved = SavedJob(job, account_id, 0, {}, {})
        self.ctx.live.job = job
        self.files.save(self.saved)
        return self.saved

    def record_of(self, job: dict) -> SavedJob:
        """The course record of a job shown by the scenario without one (it goes on from the start
        of the stage it stopped in)."""
        if self.saved is not None and self.saved.job is job:
            return self.saved
        plan = scenario_plan()
        steps = job_steps(plan, {})
        account_id = self.ctx.live.active_account_id
        for account in self.ctx.live.accounts:
            if account.get("nickname") == job.get("account", {}).get("nickname"):
                account_id = account["account_id"]
        return self.adopt(job, account_id, plan, {}, step_to_go_on(steps, job))

    def account_of(self, job_id: str) -> str | None:
        if self.saved is not None and self.saved.job["job_id"] == job_id:
            return self.saved.account_id
        saved = self.interrupted.get(job_id)
        return saved.account_id if saved else None

    def claim(self) -> object:
        """A new token for the current job's course; any course before it stops."""
        self.token = object()
        return self.token

    def run_course(self) -> None:
        """Starts the current job's course on the script runner."""
        ScriptRunner(self.ctx, course_script(self.claim()), self.tick).start()

    # Changes of state that methods and courses share.

    def recover(self, job: dict, message_key: str) -> None:
        """The incident of the job is over: back to the work of its stage."""
        issue = job.get("issue") or {}
        since = issue.get("since")
        if since and self.saved is not None and self.saved.job is job:
            began = datetime.fromisoformat(since.replace("Z", "+00:00"))
            self.saved.blocked_seconds += max(
                0.0, (datetime.now(timezone.utc) - began).total_seconds()
            )
        stage = job.get("stage")
        job.update(state=working_state(stage), issue=None)
        JobEvents(self.ctx).activity("job_resumed", message_key, {})

    def cancel_now(self, job: dict) -> None:
        """The job stops for good; the hands it imported are kept (in the analysis too), by its
        course off the state lock while it is "stopping", and it then ends "cancelled". A job
        that `ended_before` is not stopped: it goes to its end, as when resumed."""
        self.token = None
        own = self.saved is not None and self.saved.job is job
        if own and self.ended_before(job):
            assert self.saved is not None
            self.to_its_end(self.saved)
            job["issue"] = None
            self._go_on(job)
        elif own and self._has_hands(job):
            # Saved as stopping before what it imported is kept: a worker that ends in between
            # makes the stop good when it starts again.
            job.update(state="stopping", current=None, eta=None, issue=None)
            self._go_on(job)
        else:
            self.cancelled(job, None)

    def _go_on(self, job: dict) -> None:
        """The current job, saved as it is now, goes on with its course (not resumable)."""
        assert self.saved is not None
        self.files.save(self.saved)
        self.interrupted.pop(job["job_id"], None)
        self.publish_resumable()
        JobEvents(self.ctx).progress()
        self.run_course()

    def stops_with_hands(self, job: dict) -> bool:
        """Whether the job, stopped for good, has imported hands to keep (a job that
        `ended_before` goes to its end instead)."""
        return self._has_hands(job) and not self.ended_before(job)

    @staticmethod
    def _has_hands(job: dict) -> bool:
        """Whether the job imported hands a stop keeps (a results job keeps nothing)."""
        return not results_job.is_results_job(job) and bool(job["counters"].get("hands_imported"))

    def cancelled(self, job: dict, result: dict | None) -> None:
        """The job has stopped for good with `result`, what it kept (None: nothing)."""
        job.update(state="cancelled", current=None, eta=None, result=result, issue=None)
        self.ctx.live.browser.pop("foreground", None)
        events = JobEvents(self.ctx)
        if self.ctx.live.analysis_building is not None and job.get("stage") == "analysis":
            events.analysis_building(None)
        account = owner_account(self.ctx, job)
        logged_in = account is not None and account["account_id"] == self.ctx.live.active_account_id
        # The logged-in account shows its new count at once.
        shown: dict[str, Any] = {"account": account} if logged_in and result else {}
        events.activity(
            "job_cancelled",
            "activity.job_cancelled",
            {"imported": job["counters"].get("hands_imported", 0)},
            browser=self.ctx.live.browser,
            **shown,
        )
        self.ended(job["job_id"])

    def ended(self, job_id: str) -> None:
        """A job that has ended (completed, cancelled or failed) is no longer kept or resumable."""
        self.files.remove(job_id)
        self.interrupted.pop(job_id, None)
        self.publish_resumable()

    def touch(self, job: dict) -> None:
        job["counters"]["last_saved_at"] = now_text()
        if self.saved is not None and self.saved.job is job:
            self.files.save(self.saved)
