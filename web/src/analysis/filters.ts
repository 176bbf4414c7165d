// The shared analysis filters: one page-wide record of texts, kept in
// session storage so that it survives a reload within the window session.

import { useSyncExternalStore } from "react";

export const FILTERS_STORAGE_KEY = "tfd.filters";

export const FILTER_FIELDS = [
  "date_from",
  "date_to",
  "name",
  "currency",
  "buyin_min",
  "buyin_max",
  "stack_min",
  "stack_max",
  "players_min",
  "players_max",
] as const;

export type FilterField = (typeof FILTER_FIELDS)[number];

/** Only non-empty texts are kept; a missing member is no filter. */
export type AnalysisFilters = { readonly [F in FilterField]?: string };

/** A change: a non-empty value sets a member, an empty one deletes it. */
export type AnalysisFiltersPatch = { readonly [F in FilterField]?: string | number | null };

const EMPTY: AnalysisFilters = Object.freeze({});
const FIELD_SET: ReadonlySet<string> = new Set(FILTER_FIELDS);

function storage(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

/** The record kept in session storage; anything unreadable gives an empty record. */
export function readStoredFilters(): AnalysisFilters {
  let parsed: unknown;
  try {
    const text = storage()?.getItem(FILTERS_STORAGE_KEY);
    if (text === null || text === undefined) return EMPTY;
    parsed = JSON.parse(text);
  } catch {
    return EMPTY;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return EMPTY;
  const kept: Partial<Record<FilterField, string>> = {};
  for (const field of FILTER_FIELDS) {
    const value = (parsed as Record<string, unknown>)[field];
    if (typeof value === "string" && value !== "") kept[field] = value;
  }
  return Object.freeze(kept);
}

let current: AnalysisFilters | null = null;
const listeners = new Set<() => void>();

export function getAnalysisFilters(): AnalysisFilters {
  if (current === null) current = readStoredFilters();
  return current;
}

export function subscribeAnalysisFilters(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Applies a change to the page's filters, stores the record and tells every subscriber. */
export function setAnalysisFilters(patch: AnalysisFiltersPatch): void {
  const next: Partial<Record<FilterField, string>> = { ...getAnalysisFilters() };
  let changed = false;
  for (const [field, value] of Object.entries(patch)) {
    if (!FIELD_SET.has(field)) continue;
    const name = field as FilterField;
    const text = value === null || value === undefined ? "" : String(value);
    if (text === "") {
      if (name in next) {
        delete next[name];
        changed = true;
      }
    } else if (next[name] !== text) {
      next[name] = text;
      changed = true;
    }
  }
  if (!changed) return;
  current = Object.freeze(next);
  try {
    storage()?.setItem(FILTERS_STORAGE_KEY, JSON.stringify(current));
  } catch {
    // Kept for this page's life only.
  }
  for (const listener of [...listeners]) listener();
}

export function clearAnalysisFilters(): void {
  setAnalysisFilters(Object.fromEntries(FILTER_FIELDS.map((field) => [field, ""])));
}

/** Reads the record from session storage again (after the storage was changed from outside). */
export function reloadAnalysisFilters(): void {
  current = readStoredFilters();
  for (const listener of [...listeners]) listener();
}

export function useAnalysisFilters(): AnalysisFilters {
  return useSyncExternalStore(subscribeAnalysisFilters, getAnalysisFilters, getAnalysisFilters);
}

const FILTER_PAIRS: ReadonlyArray<readonly [FilterField, FilterField]> = [
  ["date_from", "date_to"],
  ["buyin_min", "buyin_max"],
  ["stack_min", "stack_max"],
  ["players_min", "players_max"],
];

/** One for the name, one for the currency and one for each pair of which either end is set. */
export function activeFilterCount(filters: AnalysisFilters): number {
  let count = (filters.name ? 1 : 0) + (filters.currency ? 1 : 0);
  for (const [low, high] of FILTER_PAIRS) {
    if (filters[low] || filters[high]) count += 1;
  }
  return count;
}

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

function parseDay(text: string): Date | null {
  const match = DAY.exec(text);
  if (match === null) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day));
  const exact = date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
  return exact ? date : null;
}

function pad(n: number, width = 2): string {
  return String(n).padStart(width, "0");
}

/** Today (or the given moment) in the computer's calendar, YYYY-MM-DD. */
export function localDay(now: Date = new Date()): string {
  return `${pad(now.getFullYear(), 4)}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/**
 * The first day of a period of `days` days that ends on the day of the last
 * hand (the first ten characters of its time, when they form a date), else
 * on today; the empty text for 0 (all time).
 */
export function periodStart(days: number, lastHand?: string | null, today: string = localDay()): string {
  if (days <= 0) return "";
  const anchor = (typeof lastHand === "string" ? parseDay(lastHand.slice(0, 10)) : null) ?? parseDay(today);
  if (anchor === null) return "";
  const start = new Date(anchor.getTime() - (days - 1) * 86_400_000);
  return `${pad(start.getUTCFullYear(), 4)}-${pad(start.getUTCMonth() + 1)}-${pad(start.getUTCDate())}`;
}

/** A choice of a preset list: its value, its label key and the label's argument `r`. */
export interface FilterPreset {
  readonly value: string;
  readonly key: string;
  readonly r?: string;
}

/** Periods in days; 0 is all time. */
export const PERIOD_PRESETS: readonly number[] = [0, 7, 30, 90];

export const STACK_PRESETS: readonly FilterPreset[] = [
  { value: "", key: "an.f.any_stack" },
  { value: "0-10", key: "an.f.stack_lt", r: "10" },
  { value: "10-15", key: "an.f.stack_range", r: "10–15" },
  { value: "15-25", key: "an.f.stack_range", r: "15–25" },
  { value: "25-40", key: "an.f.stack_range", r: "25–40" },
  { value: "40-60", key: "an.f.stack_range", r: "40–60" },
  { value: "60-", key: "an.f.stack_gt", r: "60" },
];

export const TABLE_PRESETS: readonly FilterPreset[] = [
  { value: "", key: "an.f.any_table" },
  { value: "7-9", key: "an.f.full" },
  { value: "5-6", key: "an.f.n_players", r: "5–6" },
  { value: "3-4", key: "an.f.n_players", r: "3–4" },
  { value: "2-2", key: "an.f.heads_up" },
];

/** A stored pair as a select shows it: min, "-", max, or the empty value when both are empty. */
export function rangeValue(min: string | undefined, max: string | undefined): string {
  if (!min && !max) return "";
  return `${min ?? ""}-${max ?? ""}`;
}

/** The change that a choice "a-b" of a range select makes to its pair. */
export function rangePatch(value: string, minField: FilterField, maxField: FilterField): AnalysisFiltersPatch {
  const cut = value.indexOf("-");
  const min = cut < 0 ? value : value.slice(0, cut);
  const max = cut < 0 ? "" : value.slice(cut + 1);
  return { [minField]: min, [maxField]: max };
}
