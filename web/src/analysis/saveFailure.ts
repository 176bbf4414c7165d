// What a failed save of the user's own text (an opponent note, a hand
// review) means for him: the collector was restarting, the text is too
// long for one request, or another failure with its code.

import { WorkerError } from "../worker";
import { failureCode } from "./client";

export type SaveFailure = { kind: "restarted" } | { kind: "too_long" } | { kind: "other"; code: string };

/** The shell's answers when no worker takes the line: stopped, restarting, or ended while writing. */
const NOT_RUNNING = /^(worker is not running|worker write failed)/;
/** The shell's answer to a line over its size limit. */
const TOO_LONG = /^request rejected: size/;

export function saveFailureOf(failure: unknown): SaveFailure {
  if (failure instanceof WorkerError) {
    const { error_code: code, message_args: args } = failure.error;
    const detail = typeof args.detail === "string" ? args.detail : "";
    if (code === "WORKER_EXITED" || (code === "BRIDGE" && NOT_RUNNING.test(detail))) return { kind: "restarted" };
    if (code === "BRIDGE" && TOO_LONG.test(detail)) return { kind: "too_long" };
  }
  return { kind: "other", code: failureCode(failure) };
}
