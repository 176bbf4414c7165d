"""A job's course taken one step per tick on the worker's one script runner (runner.py):
`Course` holds the job being worked on and takes its steps (the regular ones of work.py, the
setbacks of setbacks.py); the scripts run it from the saved step."""

from __future__ import annotations

import traceback
from typing import TYPE_CHECKING, Any, Callable, Generator, Iterator

from ...job_files import SavedJob
from ...protocol import log
from ...runner import OffLock
from ..jobs import JobEvents, now_text
from . import setbacks, work
from .plan import JobPlan, scenario_plan
from .steps import FINISHED_STATES, WORKING_STATES, job_options, job_steps

if TYPE_CHECKING:
    from ...context import Context

# A kind of step: it answers None to go on, a number of ticks to wait first, or "stop"; or
# slow work to do off the lock, whose `then` answers one of those.
StepTaker = Callable[["Course", Any], str | int | OffLock | None]
STEP_KINDS: dict[str, StepTaker] = {**work.STEPS, **setbacks.STEPS}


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

    def take(self, kind: str, arg: Any) -> str | int | OffLock | None:
        """Takes one step: None to go on, a number of ticks to wait first, or "stop"; or the
        step's slow work, whose `then` answers one of those."""
        return STEP_KINDS[kind](self, arg)


def stop_for_login(ctx: "Context", saved: SavedJob) -> None:
    """A job resumed while nobody is logged in to PokerCraft stops at once for the user: the
    browser is to be opened, or the login renewed."""
    code = "BROWSER_CLOSED" if ctx.live.browser.get("status") == "closed" else "AUTH_REQUIRED"
    Course(ctx, saved).take("incident", code)


def course_script(token: object):
    """The script of the job claimed with `token` (see methods/collect.py), from its saved step."""

    def script(ctx: "Context") -> Iterator[OffLock | None]:
        return _steps(ctx, token)

    return script


def _steps(ctx: "Context", token: object) -> Iterator[OffLock | None]:
    yield None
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
            if not collection.stops_with_hands(job):
                collection.cancel_now(job)
                return
            yield from _done(course, "stop", course.take("stop", None))
            collection.token = None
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
        outcome = yield from _done(course, kind, course.take(kind, arg))
        if job["state"] not in FINISHED_STATES:
            course.save(index + 1)
        if outcome == "stop":
            collection.token = None
            return
        assert outcome is None or isinstance(outcome, int)
        for _ in range(outcome or 0):
            yield None
            if collection.token is not token or job["state"] in ("pausing", "stopping"):
                break
        yield None


def _done(
    course: Course, kind: str, outcome: str | int | OffLock | None
) -> Generator[OffLock, None, str | int | None]:
    """The outcome of a step; one that hands over slow work yields it to the runner, which does
    it with the lock let go (requests are answered meanwhile), and what it made is put in place
    under the lock, whatever was asked of the job meanwhile."""
    if not isinstance(outcome, OffLock):
        return outcome
    yield outcome
    try:
        made = outcome.result()
    except Exception:
        # The job fails rather than stay in a step nothing takes again.
        log(f"{kind} of {course.job['job_id']} failed:\n{traceback.format_exc()}")
        failed = course.take("fail", course.job.get("stage"))
        assert not isinstance(failed, OffLock)
        return failed
    return outcome.then(made)


def scenario_script(ctx: "Context") -> Iterator[OffLock | None]:
    """The script of a scenario that starts with a collection under way (demo/scenarios.py):
    its job follows the demo plan with the scenario's options."""
    job = ctx.live.job
    assert job is not None
    options = job_options(ctx.world.collect_options, ctx.control.read())
    state = ctx.collection
    state.adopt(job, ctx.live.active_account_id, scenario_plan(), options)
    return _steps(ctx, state.claim())
