// The hands list's query: what the route's query means, what goes to the
// worker, how every change of the list is written back, and the copy kept in
// session storage so that a hand page can return to the same list.

import { findWrongMembers, type WrongFilterKind, type WrongMember } from "../../analysis";
import { isCalendarDay, isDecimalId } from "../../lib";

/** The route query as an object of texts. */
export type HandsQuery = Readonly<Record<string, string>>;

/** Parameters of a `hands` request. */
export type ListParams = Record<string, string | number>;

export const HAND_PAGE_SIZE = 50;

export const HANDS_LIST_STORAGE_KEY = "tfd.hands.list";

/** The list filters the page has a label for (`hd.f.<key>`). */
export const HAND_FILTER_KEYS = [
  "pos",
  "cards",
  "sit",
  "first",
  "vs_pos",
  "flags",
  "allin",
  "result",
  "pot_min",
  "line",
  "tag",
  "reviewed",
  "source",
  "tournament",
  "account",
  "name_exact",
  "vs_player",
  "q",
  "chart",
  "hact",
  "date_from",
  "date_to",
  "stack_min",
  "stack_max",
] as const;

/** The orders of the list: its sortable columns and the quick views' luck. */
export const HAND_SORT_KEYS: readonly string[] = ["time", "stack", "pot", "net", "ev", "luck"];

/** Filters whose value is a calendar day, and those whose value is a number. */
const DAY_FILTERS: ReadonlySet<string> = new Set(["date_from", "date_to"]);
const NUMBER_FILTERS: ReadonlySet<string> = new Set(["pot_min", "stack_min", "stack_max"]);
const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
/** Filters whose value is the id of an account or an opponent. */
const ID_FILTERS: ReadonlySet<string> = new Set(["account", "vs_player"]);
/** A hand class (AK, AKs, 72o) or two cards (Ah Kd). */
const CARDS = /^([2-9TJQKAtjqka]{2}[so]?|([2-9TJQKAtjqka][cdhs] ?){2})$/;
const RESULTS: readonly string[] = ["won", "lost", "even"];

/** Query members that order and page the list rather than filter it. */
const LIST_ORDER_KEYS: ReadonlySet<string> = new Set(["sort", "dir", "page"]);

/** Keys that arrive under another name and go to the worker as the filter's own. */
const FILTER_ALIASES: Readonly<Record<string, string>> = { position: "pos", pf_sit: "sit" };

/** The quick views: each a whole query. */
export const HANDS_PRESETS = {
  all: {},
  big_lost: { result: "lost", pot_min: "30", sort: "net", dir: "asc" },
  allin: { allin: "1" },
  unluckiest: { allin: "1", sort: "luck", dir: "asc" },
  showdown: { flags: "showdown" },
  pot3bet: { flags: "three_bet" },
  faced3bet: { flags: "fold_to_3bet_opp" },
  bb_steal: { pos: "BB", flags: "bb_vs_steal_opp" },
  marked: { reviewed: "1" },
} as const satisfies Record<string, HandsQuery>;

export type HandsPresetKey = keyof typeof HANDS_PRESETS;

export interface ListOrder {
  sort: string;
  dir: "asc" | "desc";
  page: number;
}

/** Sort, direction and page of a query, with their defaults (an unknown sort reads as the default). */
export function listOrder(query: HandsQuery): ListOrder {
  const sort = query.sort !== undefined && HAND_SORT_KEYS.includes(query.sort) ? query.sort : "time";
  const dir = query.dir === "asc" ? "asc" : "desc";
  const asNumber = Math.trunc(Number(query.page));
  const page = query.page === undefined || query.page === "" || !Number.isFinite(asNumber) ? 1 : Math.max(1, asNumber);
  return { sort, dir, page };
}

/** The filter label key's name for a query member (`position` reads as `pos`). */
export function filterKeyOf(key: string): string {
  return FILTER_ALIASES[key] ?? key;
}

/** The query's non-empty members other than sort, dir and page, as they stand. */
export function filterMembers(query: HandsQuery): Record<string, string> {
  const members: Record<string, string> = {};
  for (const [key, value] of Object.entries(query)) {
    if (LIST_ORDER_KEYS.has(key) || typeof value !== "string" || value === "") continue;
    members[key] = value;
  }
  return members;
}

/** What is wrong with a query member's value, or null when the page can read it. */
export function wrongValue(key: string, value: string): WrongFilterKind | null {
  if (value === "") return null;
  if (key === "sort") return HAND_SORT_KEYS.includes(value) ? null : "choice";
  const filter = filterKeyOf(key);
  const text = value.trim();
  if (DAY_FILTERS.has(filter)) return isCalendarDay(value) ? null : "date";
  if (NUMBER_FILTERS.has(filter)) return NUMBER.test(text) ? null : "number";
  if (ID_FILTERS.has(filter)) return isDecimalId(text) ? null : "choice";
  if (filter === "cards") return CARDS.test(text) ? null : "cards";
  if (filter === "result") return RESULTS.includes(text) ? null : "choice";
  return null;
}

/** The members of a query whose values cannot be read: they are left out of the list's request. */
export function wrongMembers(query: HandsQuery): WrongMember[] {
  return findWrongMembers(query, wrongValue);
}

/**
 * The filters to send: the non-empty members except sort, dir and page, `position` as `pos`, `pf_sit` as `sit`;
 * a value that cannot be read (a day that does not exist, a number with letters) is left out.
 */
export function handListParams(query: HandsQuery): Record<string, string> {
  const params: Record<string, string> = {};
  for (const [key, value] of Object.entries(filterMembers(query))) {
    if (wrongValue(key, value) === null) params[filterKeyOf(key)] = value;
  }
  return params;
}

function sessionStore(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

/** Keeps the list's query for the hand pages; a storage failure is ignored. */
export function saveHandsListQuery(query: HandsQuery): void {
  try {
    sessionStore()?.setItem(HANDS_LIST_STORAGE_KEY, JSON.stringify(query));
  } catch {
    // Storage full or refused: the list still works, only the way back forgets it.
  }
}

/** The saved list query: its text members only; anything unreadable gives an empty query. */
export function loadHandsListQuery(): Record<string, string> {
  try {
    const text = sessionStore()?.getItem(HANDS_LIST_STORAGE_KEY);
    if (text === null || text === undefined) return {};
    const value: unknown = JSON.parse(text);
    if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
    const query: Record<string, string> = {};
    for (const [key, member] of Object.entries(value)) {
      if (typeof member === "string") query[key] = member;
    }
    return query;
  } catch {
    return {};
  }
}

/** The saved list's filters with its sort and direction: what the hand page's neighbours follow. */
export function savedHandListParams(): Record<string, string> {
  const saved = loadHandsListQuery();
  return {
    ...handListParams(saved),
    sort: listOrder(saved).sort,
    dir: saved.dir !== undefined && saved.dir !== "" ? saved.dir : "desc",
  };
}

/** Drops empty members so that links and comparisons see only what is set. */
function compact(query: Readonly<Record<string, string | undefined>>): Record<string, string> {
  const result: Record<string, string> = {};
  for (const [key, value] of Object.entries(query)) {
    if (value !== undefined && value !== "") result[key] = value;
  }
  return result;
}

/** Every change of the list: the current query, back to page 1, with the change applied. */
export function changedQuery(
  query: HandsQuery,
  change: Readonly<Record<string, string | undefined>>,
): Record<string, string> {
  return compact({ ...query, page: undefined, ...change });
}

/** The query without one member (and without the page). */
export function withoutMember(query: HandsQuery, key: string): Record<string, string> {
  return changedQuery(query, { [key]: undefined });
}

/** The query for another page: the number, or no page member for page 1. */
export function pageQuery(query: HandsQuery, page: number): Record<string, string> {
  return compact({ ...query, page: page <= 1 ? undefined : String(page) });
}

/** A click on a sortable column: the current column while descending turns ascending, anything else sorts descending. */
export function sortQuery(query: HandsQuery, column: string): Record<string, string> {
  const { sort, dir } = listOrder(query);
  const nextDir = column === sort && dir === "desc" ? "asc" : "desc";
  return changedQuery(query, { sort: column, dir: nextDir });
}

/** True when the query filters by exactly the members of `view` (sort, dir and page aside). */
export function isViewPressed(query: HandsQuery, view: HandsQuery): boolean {
  const current = filterMembers(query);
  const wanted = filterMembers(view);
  const keys = Object.keys(wanted);
  return keys.length === Object.keys(current).length && keys.every((key) => current[key] === wanted[key]);
}

/** Number of pages of a list (at least 1). */
export function pageCount(total: number, size: number = HAND_PAGE_SIZE): number {
  return Math.max(1, Math.ceil(total / Math.max(1, size)));
}

/** Reviewed hands out of a total, with the share in per cent. */
export function reviewProgress(reviewed: number, total: number): { reviewed: number; pct: number } {
  const count = Math.min(reviewed, total);
  return { reviewed: count, pct: total > 0 ? (count / total) * 100 : 0 };
}
