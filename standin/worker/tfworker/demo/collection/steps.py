"""A job's options and its course as plain data: the (kind, argument) steps it takes, made
from its plan and options, the states a job is in while it takes them, and where a stopped job
goes on."""

from __future__ import annotations

import math
from typing import Any

from .. import incidents, jobs
from .plan import JobPlan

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

AOF_STEPS = 3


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
