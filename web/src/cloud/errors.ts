// Cloud failures as the page reads them: a record with a `code`, plus
// whatever else the failure carried (a native cloud error keeps its `status`
// and `retryable`).

import { WorkerError } from "../worker";
import { isObject } from "../lib/json";

export interface CloudFailure {
  code: string;
  status?: number;
  retryable?: boolean;
  [key: string]: unknown;
}

/** A cloud command called outside the desktop shell. */
export const NO_SHELL = "NO_SHELL";
/** A failure that carried no code. */
export const UNKNOWN = "UNKNOWN";
export const RATE_LIMITED = "RATE_LIMITED";

/** Failure codes that ask the user to sign in first: the session is gone or was refused. */
export const SIGN_IN_CODES: ReadonlySet<string> = new Set([
  "NOT_SIGNED_IN",
  "SIGNED_OUT",
  "UNAUTHENTICATED",
  "TOKEN_EXPIRED",
  "REFRESH_REUSED",
]);

/**
 * The page-side record of any failure: a worker failure gives its error
 * code, an object with a text `code` is kept as it is, anything else is
 * "UNKNOWN".
 */
export function toCloudError(failure: unknown): CloudFailure {
  if (failure instanceof WorkerError) return { code: failure.error.error_code };
  if (isObject(failure) && typeof failure.code === "string") return failure as CloudFailure;
  return { code: UNKNOWN };
}
