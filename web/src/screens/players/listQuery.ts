// The opponents list's route query: what it asks the worker, which page and
// order it shows, the no-note filter read in the page, and the lead tiles'
// views.

import { findWrongMembers, type WrongFilterKind, type WrongMember } from "../../analysis";
import { EXPLOIT_TYPES, isPlayerType, type ExploitType } from "../../widgets/opponents";

export type PlayersRouteQuery = Readonly<Record<string, string>>;

export const SEARCH_DELAY_MS = 300;
export const PLAYERS_PAGE_SIZE = 100;
/** Rows the no-note filter reads and filters in the page. */
export const NO_NOTE_ROWS = 500;
export const MIN_HANDS_CHOICES = [1, 10, 30, 50, 100, 200] as const;
export const DEFAULT_MIN_HANDS = "10";
/** Tag suggestions; any text is allowed. */
export const TAG_PRESETS = ["fish", "reg", "aggro", "nit", "calling station", "bluffer", "shover", "tilt"] as const;
/** The sortable columns: the key sent as `sort`. */
export const SORT_KEYS = [
  "nickname",
  "hands",
  "tournaments",
  "vpip",
  "pfr",
  "three_bet",
  "af",
  "wtsd",
  "bb100",
  "last_seen",
] as const;

/** What is wrong with a route member's value, or null when the list can use it. */
function wrongPlayersValue(key: string, value: string): WrongFilterKind | null {
  if (value === "") return null;
  if (key === "sort") return (SORT_KEYS as readonly string[]).includes(value) ? null : "choice";
  if (key === "type") return isPlayerType(value) ? null : "choice";
  if (key === "min") return /^[0-9]+$/.test(value.trim()) ? null : "count";
  return null;
}

/** The route members whose values the list cannot use: it leaves them out and names them. */
export function wrongPlayersMembers(query: PlayersRouteQuery): WrongMember[] {
  return findWrongMembers(query, wrongPlayersValue);
}

/** The route query without the members the list cannot use: what the list, its tools and its tiles follow. */
export function readableQuery(query: PlayersRouteQuery): Record<string, string> {
  const readable: Record<string, string> = {};
  for (const [key, value] of Object.entries(query)) {
    if (wrongPlayersValue(key, value) === null) readable[key] = value;
  }
  return readable;
}

export interface ListState {
  sort: string;
  dir: "asc" | "desc";
  /** From 1. */
  page: number;
  noNotes: boolean;
}

export function listState(query: PlayersRouteQuery): ListState {
  const page = Number.parseInt(query.page ?? "", 10);
  return {
    sort: query.sort || "hands",
    dir: query.dir === "asc" ? "asc" : "desc",
    page: Number.isFinite(page) ? Math.max(1, page) : 1,
    noNotes: query.notes === "none",
  };
}

/** Drops the members whose value is empty. */
function compact(values: Record<string, string | number | undefined>): Record<string, string | number> {
  const out: Record<string, string | number> = {};
  for (const [name, value] of Object.entries(values)) {
    if (value !== undefined && value !== "") out[name] = value;
  }
  return out;
}

/** The parameters of `players` for the list's query. */
export function playersQuery(
  query: PlayersRouteQuery,
  sort: string,
  dir: string,
  page: number,
  size: number,
): Record<string, string | number> {
  return compact({
    q: query.q,
    min_hands: query.min || DEFAULT_MIN_HANDS,
    type: query.type,
    tag: query.tag,
    sort,
    dir,
    page,
    size,
  });
}

/** The query after a change: the page starts again and empty members go. */
export function changedQuery(
  query: PlayersRouteQuery,
  patch: Readonly<Record<string, string>>,
): Record<string, string> {
  const next: Record<string, string> = {};
  for (const [name, value] of Object.entries({ ...query, page: "", ...patch })) {
    if (value !== "") next[name] = value;
  }
  return next;
}

/** The order after a click on a column: the current column while descending turns ascending, anything else sorts descending. */
export function sortPatch(state: ListState, key: string): { sort: string; dir: string } {
  return state.sort === key && state.dir === "desc" ? { sort: key, dir: "asc" } : { sort: key, dir: "desc" };
}

/** Whether any filter narrows the list (search, type, tag, no-note, or a minimum other than 10). */
export function hasFilters(query: PlayersRouteQuery): boolean {
  return Boolean(
    query.q || query.type || query.tag || query.notes === "none" || (query.min && query.min !== DEFAULT_MIN_HANDS),
  );
}

export function pageCount(total: number, size: number): number {
  return Math.max(1, Math.ceil((Number.isFinite(total) ? total : 0) / (size > 0 ? size : PLAYERS_PAGE_SIZE)));
}

export interface ListItemLike {
  has_notes?: boolean | null;
}

export interface ShownPage<T> {
  items: T[];
  total: number;
  /** The worker holds more opponents than were read. */
  capped: boolean;
}

/** The no-note filter in the page: the unnoted items of the rows read, page `page` (from 1) of them. */
export function noNotePage<T extends ListItemLike>(
  items: readonly T[],
  answerTotal: number,
  page: number,
): ShownPage<T> {
  const unnoted = items.filter((item) => !item.has_notes);
  const from = (page - 1) * PLAYERS_PAGE_SIZE;
  return {
    items: unnoted.slice(from, from + PLAYERS_PAGE_SIZE),
    total: unnoted.length,
    capped: answerTotal > items.length,
  };
}

export type LeadTile = "notes" | "recent" | ExploitType;

function isExploitType(value: string | undefined): value is ExploitType {
  return (EXPLOIT_TYPES as readonly string[]).includes(value ?? "");
}

/** The lead tile whose view the list shows, or null. */
export function activeTile(query: PlayersRouteQuery): LeadTile | null {
  if (query.q || query.tag) return null;
  if (query.notes === "none") return "notes";
  const sort = query.sort ?? "";
  if (isExploitType(query.type) && (sort === "" || sort === "hands")) return query.type;
  if (!query.type && sort === "last_seen" && query.dir !== "asc") return "recent";
  return null;
}

/** The list of opponents met recently: at least 30 hands, newest first. */
export const RECENT_VIEW = { min: "30", sort: "last_seen", dir: "desc" } as const;
export const RECENT_MIN_HANDS = 30;
export const RECENT_DAYS = 7;
/** The easiest opponents of one type: at least 50 hands, most hands first. */
export const EXPLOIT_MIN_HANDS = 50;

export function recentViewQuery(): Record<string, string> {
  return { ...RECENT_VIEW };
}

export function exploitViewQuery(type: ExploitType): Record<string, string> {
  return { type, min: String(EXPLOIT_MIN_HANDS), sort: "hands", dir: "desc" };
}

/** A day "YYYY-MM-DD" moved by whole days at 00:00 UTC; null for a text that is no day. */
export function addDays(day: string, days: number): string | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(day)) return null;
  const time = Date.parse(`${day}T00:00:00Z`);
  if (!Number.isFinite(time)) return null;
  return new Date(time + days * 86_400_000).toISOString().slice(0, 10);
}

export interface RecentItemLike {
  last_seen?: string | null;
  hands?: number | null;
}

export interface RecentLead<T> {
  rows: T[];
  /** The newest day met and the first day counted, or null without any `last_seen`. */
  newest: string | null;
  cutoff: string | null;
  /** More may exist: the answer was capped and every item read is recent. */
  more: boolean;
}

/** The opponents met in the last week of play (from the newest day met), newest first, then most hands. */
export function recentLead<T extends RecentItemLike>(items: readonly T[], answerTotal: number): RecentLead<T> {
  let newest: string | null = null;
  for (const item of items) {
    const day = typeof item.last_seen === "string" ? item.last_seen.slice(0, 10) : "";
    if (/^\d{4}-\d{2}-\d{2}$/.test(day) && (newest === null || day > newest)) newest = day;
  }
  const cutoff = newest === null ? null : addDays(newest, -RECENT_DAYS);
  if (cutoff === null) return { rows: [], newest: null, cutoff: null, more: false };
  const rows = items
    .filter((item) => typeof item.last_seen === "string" && item.last_seen >= cutoff)
    .sort((a, b) => {
      const byTime = (b.last_seen ?? "").localeCompare(a.last_seen ?? "");
      return byTime !== 0 ? byTime : (b.hands ?? 0) - (a.hands ?? 0);
    });
  return { rows, newest, cutoff, more: answerTotal > items.length && rows.length === items.length };
}
