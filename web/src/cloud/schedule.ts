// Pure decisions of the sync engines: which tasks a tick starts and when
// each task is due next. Times are milliseconds; "never" is Infinity.

import type { NotesRequest } from "./cloudApi";
import type { LocalNotesRequest } from "./cloudWorkerApi";
import { BACKUP_RETRY_MS, ME_INTERVAL_MS, ME_RETRY_MS, NOTES_POLL_MS } from "./constants";

export const NEVER = Number.POSITIVE_INFINITY;

export type CloudTask = "me" | "ping" | "flush" | "backup";

/** The order in which a tick starts the due tasks. */
const TASK_ORDER: readonly CloudTask[] = ["me", "ping", "flush", "backup"];
const TELEMETRY_TASKS: ReadonlySet<CloudTask> = new Set(["ping", "flush"]);

/**
 * The tasks a tick starts: those due (due time ≤ now) and not running, in
 * tick order; ping and flush only while usage statistics are on.
 */
export function tasksToStart(
  now: number,
  due: Readonly<Record<CloudTask, number>>,
  running: ReadonlySet<CloudTask>,
  telemetryOn: boolean,
): CloudTask[] {
  return TASK_ORDER.filter(
    (task) => due[task] <= now && !running.has(task) && (telemetryOn || !TELEMETRY_TASKS.has(task)),
  );
}

/** The next account refresh after one ended. */
export function nextMeDue(now: number, ok: boolean): number {
  return now + (ok ? ME_INTERVAL_MS : ME_RETRY_MS);
}

/**
 * The backup's due time after a failed run: the earlier of the current one
 * (a run asked for meanwhile stays due) and an hour from now.
 */
export function backupDueAfterFailure(current: number, now: number): number {
  return Math.min(current, now + BACKUP_RETRY_MS);
}

const FINISHED_REQUEST_STATES: ReadonlySet<string> = new Set(["done", "failed", "cancelled"]);
const OPEN_REQUEST_STATES: ReadonlySet<string> = new Set(["queued", "in_progress"]);

/**
 * Whether a service request has notes to bring in: it has finished (even
 * failed or cancelled) with at least one opponent done, and the worker has
 * neither imported it nor failed to.
 */
export function notesToImport(request: NotesRequest, local: readonly LocalNotesRequest[]): boolean {
  if (!FINISHED_REQUEST_STATES.has(request.status)) return false;
  if (!(request.opponents ?? []).some((opponent) => opponent.status === "done")) return false;
  const mine = local.find((entry) => entry.request_id === request.request_id);
  return !(mine !== undefined && (hasText(mine.imported_at) || hasText(mine.import_error)));
}

function hasText(value: unknown): boolean {
  return value !== null && value !== undefined && value !== "";
}

/** The next notes poll after a successful one: soon while the service still works on a request. */
export function nextPollAfterSuccess(now: number, requests: readonly NotesRequest[]): number {
  return requests.some((request) => OPEN_REQUEST_STATES.has(request.status)) ? now + NOTES_POLL_MS : NEVER;
}

/**
 * The next notes poll after a failed one: soon when the worker's list is
 * unknown or holds a request that was sent and not yet brought in.
 */
export function nextPollAfterFailure(now: number, local: readonly LocalNotesRequest[] | null): number {
  const waiting =
    local === null ||
    local.some((entry) => entry.status === "sent" && !hasText(entry.imported_at) && !hasText(entry.import_error));
  return waiting ? now + NOTES_POLL_MS : NEVER;
}
