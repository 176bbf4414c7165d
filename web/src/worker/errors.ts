// Failures of worker requests.

import type { WorkerErrorRecord } from "./types";
import { isObject } from "../lib/json";

/** A failed worker request; `error` is the worker's (or the page's) record. */
export class WorkerError extends Error {
  readonly error: WorkerErrorRecord;

  constructor(error: WorkerErrorRecord) {
    super(error.error_code);
    this.name = "WorkerError";
    this.error = error;
  }
}

/** The text of any failure value: an Error's message, a string as it is, else its JSON. */
export function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (typeof failure === "string") return failure;
  try {
    const json = JSON.stringify(failure);
    if (json !== undefined) return json;
  } catch {
    // fall through
  }
  return String(failure);
}

export function timeoutError(method: string): WorkerError {
  return new WorkerError({
    error_code: "TIMEOUT",
    message_key: "error.timeout",
    message_args: { method },
  });
}

export function workerExitedError(): WorkerError {
  return new WorkerError({
    error_code: "WORKER_EXITED",
    message_key: "error.worker_exited",
    message_args: {},
  });
}

/** "BRIDGE" with the failure's text as `detail`. */
export function bridgeError(failure: unknown): WorkerError {
  return new WorkerError(bridgeRecord(failureText(failure)));
}

/** The "BRIDGE" record; without `detail` its arguments are empty. */
export function bridgeRecord(detail?: string): WorkerErrorRecord {
  return {
    error_code: "BRIDGE",
    message_key: "error.bridge",
    message_args: detail === undefined ? {} : { detail },
  };
}

/**
 * The error record of a failed response. A record with missing or malformed
 * members is completed so that it can still be shown.
 */
export function responseErrorRecord(error: unknown): WorkerErrorRecord {
  const record = isObject(error) ? error : {};
  return {
    error_code: typeof record.error_code === "string" ? record.error_code : "INTERNAL",
    message_key: typeof record.message_key === "string" ? record.message_key : "error.internal",
    message_args: isObject(record.message_args) ? record.message_args : {},
  };
}
