// What the overview and the hero analysis both read from the `summary`
// answer: its members, the worker's leak records, the recent window of the
// last 30 days of play and the luck verdict over all-in EV.

import { useAnalysisFilters, type AnalysisFilters } from "./filters";
import { useAnalysis, type AnalysisResult } from "./useAnalysis";

/** The number formats a leak text needs (the widgets' `useNumberFormat` gives them). */
interface DecimalFormat {
  one(v: number | null | undefined): string;
  two(v: number | null | undefined): string;
}

const MISSING = "—";

/** A figure with the sample it was counted from. */
export interface SampledValue {
  v?: number | null;
  n?: number | null;
}

/** A leak as the worker judges it. Its identity is its key and scope together. */
export interface Leak {
  key: string;
  scope?: string | null;
  label?: string;
  status?: "high" | "low" | "ok" | "insufficient" | string;
  severity?: number | null;
  value?: number | null;
  low?: number | null;
  high?: number | null;
  n?: number | null;
  min_n?: number | null;
  stack_band?: [number, number] | number[] | null;
  advice?: string | null;
  /** A hands-list query that shows the hands of this leak. */
  filter?: Record<string, unknown> | null;
  /** How many hands that query shows (its sample `n` may count others). */
  review_n?: number | null;
  [member: string]: unknown;
}

export interface GroupRow {
  key: string;
  hands: number;
  net_bb?: number | null;
  ev_bb?: number | null;
  stats?: Partial<Record<"bb100" | "ev_bb100" | "vpip" | "pfr", SampledValue>>;
}

export interface MoneyFigures {
  entries?: number;
  tournaments?: number;
  usd?: { profit?: number | null; roi?: number | null; cost?: number | null; won?: number | null };
  by_currency?: Record<string, { entries?: number; profit?: number | null; roi?: number | null }>;
}

export interface SummaryAnswer {
  hands?: number;
  tournaments?: number;
  net_bb?: number | null;
  ev_bb?: number | null;
  stats?: Partial<Record<"bb100" | "ev_bb100" | "vpip" | "pfr" | "three_bet" | "cbet", SampledValue>>;
  graph?: Array<{ t?: string; net?: number | null; ev?: number | null }>;
  money?: MoneyFigures;
  leaks?: Leak[];
  by_position?: GroupRow[];
  by_stack?: GroupRow[];
  by_table?: GroupRow[];
}

export interface MetaAnswer {
  first_hand?: string | null;
  last_hand?: string | null;
}

/** Days of play that the recent window covers. */
export const RECENT_DAYS = 30;

const DAY_MS = 86_400_000;

/**
 * The first day of the recent window: the last hand's day (its first ten
 * characters, as a UTC calendar date) minus `days` days; null when the last
 * hand does not begin with a day.
 */
export function recentStart(lastHand: string | null | undefined, days: number): string | null {
  if (typeof lastHand !== "string") return null;
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(lastHand);
  if (match === null) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const time = Date.UTC(year, month - 1, day);
  const check = new Date(time);
  if (check.getUTCFullYear() !== year || check.getUTCMonth() !== month - 1 || check.getUTCDate() !== day) return null;
  return new Date(time - days * DAY_MS).toISOString().slice(0, 10);
}

/** The recent window's start, or null when there is no last hand or a date filter is set. */
export function recentWindow(meta: MetaAnswer | null, filters: AnalysisFilters): string | null {
  if (filters.date_from || filters.date_to) return null;
  return recentStart(meta?.last_hand, RECENT_DAYS);
}

/** Whether the filters hold a date of their own (then there is no recent window). */
export function hasDateFilter(filters: AnalysisFilters): boolean {
  return Boolean(filters.date_from || filters.date_to);
}

export interface RecentSummary {
  /** The window's first day, or null without a window. */
  from: string | null;
  result: AnalysisResult<SummaryAnswer>;
}

/** The summary of the last 30 days of play (asked only with a recent window). */
export function useRecentSummary(meta: MetaAnswer | null): RecentSummary {
  const filters = useAnalysisFilters();
  const from = recentWindow(meta, filters);
  const result = useAnalysis<SummaryAnswer>(from === null ? null : "summary", { date_from: from ?? "" });
  return { from, result };
}

export type LuckVerdict = "even" | "bad" | "good";

/**
 * Whether the results ran above or below all-in EV by more than chance
 * explains: even while |won − EV| stays under half of max(10, hands ÷ 1000)
 * big blinds.
 */
export function luckVerdict(net: number, ev: number, hands: number): LuckVerdict {
  const gap = net - ev;
  if (Math.abs(gap) < 0.5 * Math.max(10, hands / 1000)) return "even";
  return gap < 0 ? "bad" : "good";
}

/** The aggression factor is a ratio; every other leak value is a percentage. */
export function isRatioLeak(leak: Pick<Leak, "key">): boolean {
  return leak.key === "af";
}

/** A leak's value: two decimals for the aggression factor, else one decimal and "%"; "—" when missing. */
export function leakValueText(
  leak: Pick<Leak, "key">,
  value: number | null | undefined,
  format: DecimalFormat,
): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return MISSING;
  return isRatioLeak(leak) ? format.two(value) : `${format.one(value)}%`;
}

/** A target bound: the same precision as the value, without the unit. */
export function leakBoundText(
  leak: Pick<Leak, "key">,
  value: number | null | undefined,
  format: DecimalFormat,
): string {
  return isRatioLeak(leak) ? format.two(value) : format.one(value);
}

/** The unit after a target band: "%" except for the aggression factor. */
export function leakUnit(leak: Pick<Leak, "key">): string {
  return isRatioLeak(leak) ? "" : "%";
}

/** A leak's stack band [lo, hi], or null. */
export function stackBandOf(leak: Pick<Leak, "stack_band">): [number, number] | null {
  const band = leak.stack_band;
  if (!Array.isArray(band) || band.length < 2) return null;
  const [lo, hi] = band;
  return typeof lo === "number" && typeof hi === "number" ? [lo, hi] : null;
}

/** The hands-list query of a leak: its non-empty members as texts; null without one. */
export function leakHandsQuery(leak: Pick<Leak, "filter">): Record<string, string> | null {
  const filter = leak.filter;
  if (filter === null || filter === undefined || typeof filter !== "object" || Array.isArray(filter)) return null;
  const query: Record<string, string> = {};
  for (const [name, value] of Object.entries(filter)) {
    if (value === null || value === undefined || value === "") continue;
    if (typeof value === "object") continue;
    query[name] = String(value);
  }
  return Object.keys(query).length === 0 ? null : query;
}

/** Leaks whose status is "high" or "low", by severity descending, then sample descending. */
export function fixableLeaks<T extends Leak>(leaks: readonly T[] | null | undefined): T[] {
  return (leaks ?? [])
    .filter((leak) => leak.status === "high" || leak.status === "low")
    .map((leak, index) => ({ leak, index }))
    .sort(
      (a, b) =>
        (Number(b.leak.severity) || 0) - (Number(a.leak.severity) || 0) ||
        (Number(b.leak.n) || 0) - (Number(a.leak.n) || 0) ||
        a.index - b.index,
    )
    .map(({ leak }) => leak);
}

/** A day (YYYY-MM-DD) as an instant at its midday in UTC, so a short date shows the same day in every zone. */
export function dayInstant(day: string): string {
  return `${day}T12:00:00Z`;
}
