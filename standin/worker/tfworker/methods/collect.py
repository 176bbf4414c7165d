"""collect.results: starts the results job (demo/results_job.py) for the account the
browser is logged in to, and answers its id; the job then shows through events."""

from __future__ import annotations

import os
from datetime import datetime, timezone

from ..context import Context
from ..demo.jobs import JobEvents
from ..demo.results_job import results_job, results_script
from ..protocol import MethodError
from ..registry import Registry
from ..runner import ScriptRunner, tick_seconds

JOB_RUNNING = "JOB_RUNNING"
NOT_SIGNED_IN = "NOT_SIGNED_IN"
# Job states after which a new job may start.
SETTLED_STATES = ("idle", "completed", "completed_with_issues", "cancelled", "failed")
BROWSER_NAMES = {"safari": "Safari", "chrome": "Chrome"}


def results(ctx: Context, params: dict) -> dict:
    """collect.results {}."""
    with ctx.events.lock:
        job = ctx.live.job
        if job is not None and job.get("state") not in SETTLED_STATES:
            # A paused or waiting collection keeps its place: it is not replaced.
            raise MethodError(JOB_RUNNING, "error.job_running", {})
        browser = ctx.live.browser
        account = ctx.live.account(ctx.live.active_account_id)
        if account is None or browser.get("status") != "connected":
            name = BROWSER_NAMES.get(str(browser.get("kind")), BROWSER_NAMES["safari"])
            raise MethodError(NOT_SIGNED_IN, "error.login_first", {"browser": name})
        now = datetime.now(timezone.utc)
        job_id = "job-" + now.strftime("%Y%m%d-%H%M%S") + "-results"
        ctx.live.job = results_job(job_id, {"nickname": account["nickname"], "brand": account["brand"]}, now)
        JobEvents(ctx).progress()
        ScriptRunner(ctx, results_script, tick_seconds(os.environ)).start()
        return {"job_id": job_id}


def register(registry: Registry) -> None:
    registry.method("collect.results")(results)
