// Reports of the page's own failures to the worker (`telemetry.report`).
// They are sent whatever the usage-statistics setting says, and a report
// that fails is dropped: reporting never shows a toast and never throws.

import { cutText } from "../lib";
import { getTransport } from "../worker";

export type UiErrorCode = "UI_ERROR" | "UI_REJECTION" | "UI_PAGE_CRASH";

/** Longest detail sent, in characters. */
export const REPORT_DETAIL_MAX = 3_000;

/** The text of a failure: an error's name, message and stack; a string as it is; else its JSON. */
export function describeError(failure: unknown): string {
  if (failure instanceof Error) {
    return `${failure.name}: ${failure.message}\n${failure.stack ?? ""}`;
  }
  if (typeof failure === "string") return failure;
  try {
    const json = JSON.stringify(failure);
    if (json !== undefined) return json;
  } catch {
    // fall through to the plain string form
  }
  try {
    return String(failure);
  } catch {
    return "";
  }
}

/** The detail of a report: the failure, the extra text and the route, cut to 3,000 characters. */
export function reportDetail(failure: unknown, extra: string, hash: string): string {
  return cutText(`${describeError(failure)}\n${extra}\nroute=${hash}`, REPORT_DETAIL_MAX);
}

/** Sends one report; resolves when it is sent or has failed. */
export async function reportUiError(code: UiErrorCode, failure: unknown, extra = ""): Promise<void> {
  try {
    const detail = reportDetail(failure, extra, window.location.hash);
    await getTransport().request("telemetry.report", { code, detail });
  } catch {
    // A report that cannot be delivered is dropped.
  }
}

let installed = false;

/** Reports uncaught errors and unhandled rejections of the page; a second call does nothing. */
export function installUiErrorHandlers(): void {
  if (installed) return;
  installed = true;
  window.addEventListener("error", (event: ErrorEvent) => {
    const failure: unknown = event.error ?? event.message;
    void reportUiError("UI_ERROR", failure, `${event.filename}:${event.lineno}`);
  });
  window.addEventListener("unhandledrejection", (event: PromiseRejectionEvent) => {
    void reportUiError("UI_REJECTION", event.reason);
  });
}
