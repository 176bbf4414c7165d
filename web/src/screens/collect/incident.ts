// Pure logic of the needs-you incident block and the illustrated guide:
// texts, hold mode, the remedy group, the re-check warning and the action
// buttons a job incident offers.

import { hasString } from "../../i18n";
import type { JobIssue, JsonObject, WorkerEvent } from "../../worker";
import { numberedKeys } from "../../widgets/browser";

/** Codes whose guide is the illustrated check of PokerCraft instead of their own steps. */
export const MANUAL_CHECK_CODES: readonly string[] = [
  "NETWORK_UNAVAILABLE",
  "SITE_CHANGED",
  "IDENTITY_UNAVAILABLE",
  "HTTP_429",
  "OSA_TIMEOUT",
  "OSA_FAILED",
  "SAFARI_FOCUS",
  "DOWNLOAD_NOT_RECEIVED",
];

export const MANUAL_CHECK_GROUP = "MANUAL_CHECK";

/** The icon of an incident by code; any other code shows a warning triangle. */
export type IncidentIcon = "key" | "wifi_off" | "shield_alert" | "hard_drive" | "external_link" | "clock" | "warning";

const INCIDENT_ICONS: Readonly<Record<string, IncidentIcon>> = {
  AUTH_REQUIRED: "key",
  NETWORK_UNAVAILABLE: "wifi_off",
  PERMISSION_MISSING: "shield_alert",
  DISK_FULL: "hard_drive",
  BROWSER_CLOSED: "external_link",
  HTTP_429: "clock",
};

export function incidentIcon(code: string): IncidentIcon {
  return Object.hasOwn(INCIDENT_ICONS, code) ? INCIDENT_ICONS[code] : "warning";
}

/** The arguments of every text of an incident: its own plus `code`. */
export function incidentArgs(issue: Pick<JobIssue, "message_args" | "error_code">): JsonObject {
  return { ...(issue.message_args ?? {}), code: issue.error_code };
}

/** True while the worker has scheduled its own retry. */
export function isHold(issue: Pick<JobIssue, "retry_at">): boolean {
  return typeof issue.retry_at === "string" && issue.retry_at !== "";
}

/** Whether the worker's remedy key names at least one step. */
export function hasRemedySteps(remedyKey: string | null | undefined): boolean {
  return typeof remedyKey === "string" && remedyKey !== "" && numberedKeys(remedyKey).length > 0;
}

export interface GuideSteps {
  /** "MANUAL_CHECK" for the illustrated check, else null. */
  group: string | null;
  /** The step numbers that have a text, each with its key. */
  steps: Array<{ n: number; key: string }>;
}

/** The steps of the guide of an incident: the illustrated check for its codes, else the worker's remedy keys. */
export function guideSteps(code: string, remedyKey: string | null | undefined): GuideSteps {
  const manual = MANUAL_CHECK_CODES.includes(code);
  const prefix = manual ? `remedy.${MANUAL_CHECK_GROUP}` : remedyKey;
  if (!prefix) return { group: null, steps: [] };
  const steps = [1, 2, 3, 4].map((n) => ({ n, key: `${prefix}.${n}` })).filter((step) => hasString(step.key));
  return { group: manual ? MANUAL_CHECK_GROUP : null, steps };
}

const RECHECK_EVENTS: readonly string[] = ["recheck_failed", "recheck_started"];

/**
 * The message key of the failed re-check to warn about: the newest re-check
 * entry of the activity list when it is a failure with a key; null when a
 * newer "recheck_started" (or nothing) says otherwise.
 */
export function recheckWarningKey(activity: readonly WorkerEvent[]): string | null {
  for (let i = activity.length - 1; i >= 0; i -= 1) {
    const entry = activity[i];
    if (!RECHECK_EVENTS.includes(entry.event_code)) continue;
    if (entry.event_code === "recheck_failed" && typeof entry.message_key === "string" && entry.message_key !== "") {
      return entry.message_key;
    }
    return null;
  }
  return null;
}

/** What an action button does. */
export type ActionKind =
  | "open_login"
  | "recheck"
  | "reveal_data_root"
  | "automation_settings"
  | "request_accessibility"
  | "reveal_downloads"
  | "unknown";

const ACTION_KINDS: Readonly<Record<string, ActionKind>> = {
  open_browser: "open_login",
  recheck: "recheck",
  retry: "recheck",
  show_data_folder: "reveal_data_root",
  open_privacy_automation: "automation_settings",
  request_accessibility: "request_accessibility",
  show_downloads: "reveal_downloads",
};

const HIDDEN_ACTIONS: readonly string[] = ["export_diagnostics", "permission_guide", "resume"];

/** The actions to show, in order: the hidden ones dropped, and "recheck" added when no re-check is left. */
export function visibleActions(actions: readonly unknown[] | null | undefined): string[] {
  const names: string[] = [];
  for (const name of Array.isArray(actions) ? actions : []) {
    if (typeof name !== "string" || name === "" || HIDDEN_ACTIONS.includes(name) || names.includes(name)) continue;
    names.push(name);
  }
  if (!names.includes("recheck") && !names.includes("retry")) names.push("recheck");
  return names;
}

export interface ActionButton {
  name: string;
  kind: ActionKind;
  labelKey: string;
  primary: boolean;
  /** An action the page does not know: shown disabled with the `later` tooltip. */
  disabled: boolean;
}

/** The buttons of an incident's actions; the first is primary. */
export function actionButtons(actions: readonly unknown[] | null | undefined, hold: boolean): ActionButton[] {
  return visibleActions(actions).map((name, index) => {
    const kind = Object.hasOwn(ACTION_KINDS, name) ? ACTION_KINDS[name] : "unknown";
    return {
      name,
      kind,
      labelKey: name === "recheck" && hold ? "action.try_now" : `action.${name}`,
      primary: index === 0,
      disabled: kind === "unknown",
    };
  });
}
