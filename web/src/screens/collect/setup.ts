// What the setup view decides: the window of days a new collection
// announces, which lead card to show, the parameters of the chosen scope and
// whether the start button can be used. Dates are texts YYYY-MM-DD; day
// arithmetic runs at 00:00 UTC, so it never meets a daylight-saving shift.

import type { AccountRecord, BrowserState, ResumableJob } from "../../worker";

/** A last collection younger than this counts as fresh (6 hours). */
export const FRESH_COLLECTION_MS = 21_600_000;
/** Local days a date range covers at first, ending today. */
export const RANGE_DEFAULT_DAYS = 8;
export { PAYOUTS_MISSING_MIN } from "../../analysis/payoutCoverage";
export const DAY_MS = 86_400_000;
/** How far back a window reaches: today and the 89 days before it. */
const WINDOW_DAYS_BACK = 89;
/** Days before today a first collection starts. */
const FIRST_WINDOW_DAYS_BACK = 6;

const DATE_FORM = /^\d{4}-\d{2}-\d{2}$/;

/** Whether `value` is a calendar date of the form YYYY-MM-DD. */
export function isDay(value: unknown): value is string {
  return typeof value === "string" && DATE_FORM.test(value) && Number.isFinite(Date.parse(`${value}T00:00:00Z`));
}

/** `day` moved by `n` days (negative: back). */
export function addDays(day: string, n: number): string {
  return new Date(Date.parse(`${day}T00:00:00Z`) + n * DAY_MS).toISOString().slice(0, 10);
}

/** The date of `at` on the computer's local calendar. */
export function localDay(at: number): string {
  const date = new Date(at);
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export interface DayWindow {
  from: string;
  to: string;
}

/**
 * The days a collection of new hands announces: from the day before the
 * last saved one (one day of overlap), or the last 7 days without one;
 * never more than 90 days back and never after today.
 */
export function collectionWindow(lastDay: string | null | undefined, today: string): DayWindow {
  const floor = addDays(today, -WINDOW_DAYS_BACK);
  let start = isDay(lastDay) ? addDays(lastDay, -1) : addDays(today, -FIRST_WINDOW_DAYS_BACK);
  if (start < floor) start = floor;
  return { from: start > today ? today : start, to: today };
}

/** An unfinished job as the snapshot's resumable list gives it. */
export interface ResumableEntry extends ResumableJob {
  account_id?: string;
  account?: { nickname?: string };
  params?: { from?: string; to?: string };
  counters?: { hands_imported?: number };
}

export type ConnectReason = "closed" | "waiting_login" | "login_expired";

export type SetupDecision =
  | { kind: "identifying" }
  | { kind: "connect"; reason: ConnectReason; resumable: boolean }
  | { kind: "resume"; job: ResumableEntry }
  | { kind: "first"; nick: string; brand: string; from: string; to: string }
  | {
      kind: "new";
      nick: string;
      brand: string;
      lastCollectedAt: string | null;
      lastDay: string;
      fresh: boolean;
      from: string;
      to: string;
    };

export interface SetupInput {
  status: BrowserState["status"];
  account: AccountRecord | null;
  resumable: readonly ResumableEntry[];
  today: string;
  now: number;
}

/** The next step the setup view's lead card offers. */
export function decideSetup({ status, account, resumable, today, now }: SetupInput): SetupDecision {
  if (status === "identifying" || status === "identity_failed") return { kind: "identifying" };
  if (status !== "connected" || account === null) {
    const reason: ConnectReason =
      status === "waiting_login" ? "waiting_login" : status === "login_expired" ? "login_expired" : "closed";
    return { kind: "connect", reason, resumable: resumable.length > 0 };
  }
  const job = resumable.find((entry) => entry.account_id === account.account_id) ?? resumable[0];
  if (job !== undefined) return { kind: "resume", job };
  const nick = account.nickname;
  const brand = account.brand;
  const lastDay = account.coverage?.to;
  if (!isDay(lastDay)) {
    return { kind: "first", nick, brand, ...collectionWindow(null, today) };
  }
  const collectedAt = account.coverage?.last_collected_at;
  const lastCollectedAt = typeof collectedAt === "string" && collectedAt !== "" ? collectedAt : null;
  const collectedMs = lastCollectedAt === null ? NaN : Date.parse(lastCollectedAt);
  const fresh = Number.isFinite(collectedMs) && now - collectedMs < FRESH_COLLECTION_MS;
  return { kind: "new", nick, brand, lastCollectedAt, lastDay, fresh, ...collectionWindow(lastDay, today) };
}

export type Scope = "new" | "range" | "zip";

/** The worker parameters of a scope: the range carries its dates. */
export function scopeParams(scope: Scope, from: string, to: string): Record<string, unknown> {
  return scope === "range" ? { mode: "range", from, to } : { mode: scope };
}

/** The answer of `collect.preview`. */
export interface CollectPreviewResult {
  entries: Array<{ entry_id: string; start: string; name: string; hands: number; status: string }>;
  totals: { new_entries: number; existing_entries: number; running_entries: number; est_hands: number };
  from: string;
  to: string;
  tz: string;
  history_from: string;
}

export interface StartInput {
  scope: Scope;
  connected: boolean;
  checking: boolean;
  starting: boolean;
  preview: CollectPreviewResult | null;
}

/**
 * Whether the start button can be used: ZIP files can always be chosen;
 * a collection needs a connected account and no check under way, and a
 * range whose preview found nothing to collect cannot start.
 */
export function canStart({ scope, connected, checking, starting, preview }: StartInput): boolean {
  if (starting) return false;
  if (scope === "zip") return true;
  if (!connected || checking) return false;
  return !(scope === "range" && preview !== null && preview.totals.new_entries + preview.totals.existing_entries === 0);
}

export { hasPayoutGap, payoutCoverageFrom, payoutCoverageOf, type PayoutCoverage } from "../../analysis/payoutCoverage";

/** Whole seconds since `startedAt`, never negative. */
export function elapsedSeconds(startedAt: number, now: number): number {
  return Math.max(0, Math.round((now - startedAt) / 1000));
}
