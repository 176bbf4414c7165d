"""Collection and results jobs kept on disk, so that a job outlives the worker:
<data root>/standin/scenarios/<scenario>/jobs/<job id>.json holds
{"job": the job record, "account_id": its account, "plan": what it collects,
"options": how its course goes, "step": the next step to take, "blocked_seconds": time it
waited for the user} (see demo/collection/). A results job (demo/results_job.py) keeps its
days done in its own counters: its plan and options are empty and its step unused.

A job is written at every saved point of its course and removed once it has ended
(completed, cancelled or failed). A job found unfinished when the worker starts was
interrupted by the worker's end: it is shown "interrupted" and can be resumed from
its last saved step (collect_state.py says where a job the user had stopped for good,
or one kept at its end already, goes instead).
"""

from __future__ import annotations

import re
from dataclasses import dataclass
from pathlib import Path

from . import storage
from .protocol import log

JOBS_FOLDER = "jobs"
# Job ids are made by the worker; anything else found there is not read.
JOB_ID = re.compile(r"job-[A-Za-z0-9_-]{1,80}")


@dataclass
class SavedJob:
    job: dict
    account_id: str | None
    step: int
    plan: dict
    options: dict
    blocked_seconds: float = 0.0


def jobs_dir(root: Path, scenario: str) -> Path:
    return storage.standin_dir(root) / "scenarios" / scenario / JOBS_FOLDER


class JobFiles:
    def __init__(self, folder: Path):
        self.folder = folder

    def _path(self, job_id: str) -> Path:
        if not JOB_ID.fullmatch(job_id):
            raise ValueError(f"not a job id: {job_id!r}")
        return self.folder / (job_id + ".json")

    def save(self, saved: SavedJob) -> None:
        try:
            storage.write_json_atomic(
                self._path(saved.job["job_id"]),
                {
                    "job": saved.job,
                    "account_id": saved.account_id,
                    "step": saved.step,
                    "plan": saved.plan,
                    "options": saved.options,
                    "blocked_seconds": saved.blocked_seconds,
                },
            )
        except OSError as exc:
            log(f"cannot save job {saved.job['job_id']}: {exc}")

    def remove(self, job_id: str) -> None:
        try:
            self._path(job_id).unlink(missing_ok=True)
        except OSError as exc:
            log(f"cannot remove job {job_id}: {exc}")

    def load_all(self) -> list[SavedJob]:
        """Every readable saved job, oldest start first; damaged files are reported and skipped."""
        found = []
        try:
            paths = sorted(self.folder.glob("job-*.json"))
        except OSError as exc:
            log(f"cannot list {self.folder}: {exc}")
            return []
        for path in paths:
            saved = self._read(path)
            if saved is not None:
                found.append(saved)
        found.sort(key=lambda s: str(s.job.get("params", {}).get("started_at", "")))
        return found

    def _read(self, path: Path) -> SavedJob | None:
        try:
            stored = storage.read_json(path)
        except (OSError, ValueError) as exc:
            log(f"ignoring saved job {path.name}: {exc}")
            return None
        stored = stored if isinstance(stored, dict) else {}
        job, step, account_id = stored.get("job"), stored.get("step"), stored.get("account_id")
        plan, options, blocked = (
            stored.get("plan"),
            stored.get("options"),
            stored.get("blocked_seconds", 0),
        )
        if (
            not isinstance(job, dict)
            or not isinstance(job.get("job_id"), str)
            or path.name != job["job_id"] + ".json"
            or type(step) is not int
            or step < 0
            or not isinstance(job.get("params"), dict)
            or not isinstance(job.get("counters"), dict)
            or not (account_id is None or isinstance(account_id, str))
            or not isinstance(plan, dict)
            or not isinstance(options, dict)
            or type(blocked) not in (int, float)
        ):
            log(f"ignoring saved job {path.name}: not a job record")
            return None
        return SavedJob(job, account_id, step, plan, options, float(blocked))
