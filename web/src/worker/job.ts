// Job vocabulary derived from the store for the views.

import { FINISHED_JOB_STATES, STAGE_ORDER } from "./constants";
import type { CollectJob, JsonObject, WorkerEvent, WorkerState } from "./types";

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

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** Whole seconds from `now` until `instant`, rounded up and never below 0; 0 without a valid instant. */
export function secondsUntil(instant: unknown, now: number): number {
  const at = typeof instant === "string" || typeof instant === "number" ? new Date(instant).getTime() : NaN;
  return Number.isFinite(at) ? Math.max(0, Math.ceil((at - now) / 1000)) : 0;
}

/**
 * The arguments of the `current.<state>` text of a job: the archive counts
 * while downloading, and for a retry wait the seconds until the next try
 * with the attempt and its limit, read from the last applied event when it
 * is "retry_scheduled" (else 0 seconds, attempt 1 of 3). Other states'
 * texts take no arguments of their own.
 */
export function currentStateArgs(job: CollectJob, lastEvent: WorkerEvent | null, now: number): JsonObject {
  switch (job.state) {
    case "downloading": {
      const counters = job.counters ?? {};
      return { done: count(counters.archives_done), total: count(counters.archives_planned) };
    }
    case "retry_wait": {
      if (lastEvent === null || lastEvent.event_code !== "retry_scheduled") {
        return { seconds: 0, attempt: 1, max: 3 };
      }
      const args = lastEvent.message_args ?? {};
      return {
        seconds: secondsUntil(lastEvent.next_retry_at, now),
        attempt: typeof args.attempt === "number" ? args.attempt : 1,
        max: typeof args.max === "number" ? args.max : 3,
      };
    }
    default:
      return {};
  }
}

function pct(done: number, total: number): number | null {
  return total > 0 ? Math.min(100, Math.floor((done / total) * 100)) : null;
}

/** The first stage of STAGE_ORDER that the job's timeline marks "active", else null. */
export function activeStage(job: CollectJob): string | null {
  const timeline = job.timeline;
  if (timeline === undefined || timeline === null) return null;
  return STAGE_ORDER.find((stage) => timeline[stage] === "active") ?? null;
}

/** The job's progress in whole percent, or null when it is not known. */
export function jobProgressPercent(job: CollectJob): number | null {
  const counters = job.counters ?? {};
  if (job.mode === "results" && job.stage !== "analysis") {
    return pct(count(counters.results_days_done), count(counters.results_days_total));
  }
  switch (job.stage) {
    case "download":
      return pct(count(counters.archives_done), count(counters.archives_planned));
    case "validate":
      return pct(count(counters.archives_valid), count(counters.archives_planned));
    case "verify_map":
    case "import":
      return pct(count(counters.hands_named), count(counters.hands_scoped));
    default:
      return null;
  }
}
