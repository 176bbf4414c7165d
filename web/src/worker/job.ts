// Job vocabulary derived from the store for the views.

import { FINISHED_JOB_STATES } from "./constants";
import type { CollectJob, WorkerState } from "./types";

const WAITING_JOB_STATES: readonly string[] = ["idle", "paused", "interrupted", "needs_user"];

/** True while a job is at work: neither finished nor idle, paused, interrupted or waiting for the user. */
export function jobIsRunning(job: CollectJob | null | undefined): boolean {
  if (job === null || job === undefined) return false;
  return !FINISHED_JOB_STATES.includes(job.state) && !WAITING_JOB_STATES.includes(job.state);
}

export type CollectView = "setup" | "needs_user" | "paused" | "interrupted" | "result" | "running";

/** Which view of the collect screen the current job leads to. */
export function collectView(state: Pick<WorkerState, "job">): CollectView {
  const job = state.job;
  if (job === null || job.state === "idle") return "setup";
  if (job.state === "needs_user") return "needs_user";
  if (job.state === "paused") return "paused";
  if (job.state === "interrupted") return "interrupted";
  if (FINISHED_JOB_STATES.includes(job.state)) return "result";
  return "running";
}
