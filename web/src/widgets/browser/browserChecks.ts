// Pure logic of the browser checklist, the fix buttons and the identity
// panel: what the worker's check answer means for the card, and which keys
// and buttons a failed check's code brings.

import { entryForms, hasString, textEntry } from "../../i18n";
import type { BrowserState, ChromeState } from "../../worker";

/** How often the checklist asks the worker again while it is mounted (ms). */
export const PREFLIGHT_INTERVAL = 10_000;
/** Pause between a fix and the re-check that follows it (ms). */
export const FIX_RECHECK_DELAY = 800;
/** The number of tries the failed identification says were made. */
export const IDENTITY_RETRIES_SHOWN = 3;
/** Period of the identification clocks (ms). */
export const CLOCK_TICK_MS = 1_000;
/** The identification failure named when the worker gives no code. */
export const DEFAULT_IDENTITY_CODE = "IDENTITY_UNAVAILABLE";
/** What the copy button puts on the clipboard. */
export const CHROME_EXTENSIONS_URL = "chrome://extensions";

export type CheckStatus = "ok" | "fail" | "unknown";

/** One check of the worker's answer. */
export interface PreflightCheck {
  id: string;
  /** "ok", "fail" or "unknown"; any other value shows like "unknown". */
  status: string;
  code?: string | null;
  nickname?: string | null;
}

/** The answer of `browser.preflight`. */
export interface PreflightResult {
  ready: boolean;
  busy: boolean;
  browser?: string | null;
  items: PreflightCheck[];
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function optionalText(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/**
 * The worker's answer as a `PreflightResult`, or null when it is not one
 * (no answer, or not an object with a list of items). Items without a
 * text id are left out.
 */
export function readPreflightResult(answer: unknown): PreflightResult | null {
  if (!isRecord(answer) || !Array.isArray(answer.items)) return null;
  const items: PreflightCheck[] = [];
  for (const entry of answer.items) {
    if (!isRecord(entry) || typeof entry.id !== "string" || entry.id === "") continue;
    items.push({
      id: entry.id,
      status: typeof entry.status === "string" ? entry.status : "unknown",
      code: optionalText(entry.code),
      nickname: optionalText(entry.nickname),
    });
  }
  return {
    ready: answer.ready === true,
    busy: answer.busy === true,
    browser: optionalText(answer.browser),
    items,
  };
}

/** The shown status of a check: anything the page does not know is "unknown". */
export function checkStatus(check: Pick<PreflightCheck, "status">): CheckStatus {
  return check.status === "ok" || check.status === "fail" ? check.status : "unknown";
}

/** Whether the checklist speaks of Chrome: the answer's browser, else the browser's kind, else Chrome's active browser. */
export function isChromeMode(
  result: Pick<PreflightResult, "browser"> | null,
  browser: Pick<BrowserState, "kind"> | null | undefined,
  chrome: Pick<ChromeState, "active"> | null | undefined,
): boolean {
  const chosen = result?.browser || browser?.kind || chrome?.active;
  return chosen === "chrome";
}

/** The checks still to show: every one whose status is not "ok", in the answer's order. */
export function openChecks(result: PreflightResult): PreflightCheck[] {
  return result.items.filter((check) => check.status !== "ok");
}

/** How many checks failed. */
export function failedCount(result: PreflightResult): number {
  return result.items.filter((check) => check.status === "fail").length;
}

/** The key of a check's label and its arguments. */
export function checkLabel(check: PreflightCheck): { key: string; args: Record<string, string> } {
  if (check.id === "logged_in" && check.nickname) {
    return { key: "pf.logged_in_as", args: { nickname: check.nickname } };
  }
  return { key: `pf.${check.id}`, args: {} };
}

/** The names of the placeholders of a text (both tables use the same ones). */
function placeholderNames(key: string): string[] {
  const entry = textEntry("en", key);
  const texts = entry === undefined ? [] : entryForms(entry);
  return texts.flatMap((text) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((match) => match[1]));
}

/**
 * The key that explains a failure code: its body when there is one and
 * every placeholder of it is among `supplied` (or is the browser label),
 * else its title. A body written for a job incident ("{imported} hands
 * imported") would otherwise show with holes.
 */
export function incidentExplanationKey(code: string, supplied: readonly string[] = []): string {
  const body = `incident.${code}.b`;
  const filled = (name: string) => name === "browser" || supplied.includes(name);
  return hasString(body) && placeholderNames(body).every(filled) ? body : `incident.${code}`;
}

/** The code's own remedy step keys, `remedy.<code>.1` to `.4`, only those that exist. */
export function remedyStepKeys(code: string): string[] {
  return numberedKeys(`remedy.${code}`);
}

/** The keys prefix + ".1" to ".4" that exist, in order. */
export function numberedKeys(prefix: string): string[] {
  const keys: string[] = [];
  for (let n = 1; n <= 4; n += 1) {
    const key = `${prefix}.${n}`;
    if (hasString(key)) keys.push(key);
  }
  return keys;
}

/** What a fix button does. */
export type FixKind =
  | "open_login"
  | "request_accessibility"
  | "accessibility_settings"
  | "reveal_extension"
  | "copy_extensions_url"
  | "automation_settings";

export interface FixButton {
  kind: FixKind;
  labelKey: string;
}

const OPEN_LOGIN_CODES: readonly string[] = [
  "SAFARI_NOT_RUNNING",
  "NO_POKERCRAFT_TAB",
  "AUTH_REQUIRED",
  "BROWSER_CLOSED",
];

/**
 * The fix buttons of a failure code, at most two, the first one primary.
 * The extension buttons need the extension's folder.
 */
export function fixButtonsFor(code: string | null | undefined, extensionDir: string | null | undefined): FixButton[] {
  if (!code) return [];
  if (OPEN_LOGIN_CODES.includes(code)) return [{ kind: "open_login", labelKey: "conn.open" }];
  switch (code) {
    case "ACCESSIBILITY_DENIED":
      return [
        { kind: "request_accessibility", labelKey: "action.request_accessibility" },
        { kind: "accessibility_settings", labelKey: "set.title" },
      ];
    case "EXTENSION_MISSING":
    case "EXTENSION_OUTDATED":
      if (!extensionDir) return [];
      return [
        { kind: "reveal_extension", labelKey: "action.reveal_extension" },
        { kind: "copy_extensions_url", labelKey: "action.copy_extensions_url" },
      ];
    case "AUTOMATION_DENIED":
      return [{ kind: "automation_settings", labelKey: "action.open_privacy_automation" }];
    default:
      return [];
  }
}

/** Whether the fix is followed by the owner's re-check. */
export function fixRechecks(kind: FixKind): boolean {
  return kind === "open_login" || kind === "request_accessibility";
}

/** Whole seconds from `since` to `now`; 0 when the time is absent or unreadable, never negative. */
export function elapsedSeconds(since: string | null | undefined, now: number): number {
  if (!since) return 0;
  const start = Date.parse(since);
  if (Number.isNaN(start)) return 0;
  return Math.max(0, Math.floor((now - start) / 1000));
}

/** Seconds as m:ss (minutes unbounded, seconds rounded down, never negative). */
export function formatClock(seconds: number): string {
  const whole = Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds)) : 0;
  const minutes = Math.floor(whole / 60);
  const rest = whole % 60;
  return `${minutes}:${String(rest).padStart(2, "0")}`;
}

/** Whether the identity panel shows for this browser status. */
export function identityPanelShown(status: string | null | undefined): boolean {
  return status === "identifying" || status === "identity_failed";
}
