// Fixed values of the worker client and store.

/** Job states that end a job. */
export const FINISHED_JOB_STATES: readonly string[] = ["completed", "completed_with_issues", "cancelled", "failed"];

/** The stages of a collection, in the order they run. */
export { STAGE_ORDER } from "../lib/stages";

/** Events after which the page asks for a fresh snapshot. */
export const RESYNC_EVENT_CODES: readonly string[] = [
  "job_finished",
  "analysis_verified",
  "account_registered",
  "account_changed",
  "job_cancelled",
];

/** Time limit of a worker request whose method is not listed below (ms). */
export const DEFAULT_REQUEST_TIMEOUT_MS = 15_000;

/** Time limits of the slower worker methods (ms). */
export const requestTimeouts: Readonly<Record<string, number>> = {
  "analysis.get": 300_000,
  "analysis.post": 60_000,
  "collect.preview": 120_000,
  "collect.start": 120_000,
  "collect.results": 60_000,
  "zip.import": 120_000,
  "notes.status": 120_000,
};

/** The time limit of `method` in milliseconds. */
export function requestTimeoutFor(method: string): number {
  return Object.hasOwn(requestTimeouts, method) ? requestTimeouts[method] : DEFAULT_REQUEST_TIMEOUT_MS;
}

/** Activity events kept between snapshots. */
export const ACTIVITY_MAX = 60;

/** A live worker with no sign of life for longer than this is unresponsive (ms). */
export const UNRESPONSIVE_AFTER_MS = 10_000;

/** Period of the liveness tick (ms). */
export const TICK_MS = 1_000;

/** Snapshot poll until the first snapshot has arrived (ms). */
export const SNAPSHOT_POLL_MS = 1_500;

/** Snapshot poll while a resynchronisation is pending (ms). */
export const RESYNC_POLL_MS = 2_000;

/** How long an error stays in the error slot (ms). */
export const ERROR_TOAST_MS = 6_000;

/** Native events that carry the worker's output and its end. */
export const WORKER_MESSAGE_EVENT = "worker://message";
export const WORKER_EXIT_EVENT = "worker://exit";
