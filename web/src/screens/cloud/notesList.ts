// The AI-notes screen's rules: the filter of noted opponents, the selection
// key, sorting by hands, and the summary of the service's requests.

import type { NotesStatusRow } from "../../analysis";
import { SIGN_IN_CODES, type NotesRequest, type NotesSyncStatus } from "../../cloud";
import { noteGrowth } from "../../widgets/opponents";

/** The table's modes: opponents due a note, and those with one. */
export type NotesMode = "due" | "noted";

/** Minimum growths offered by the filter. */
export const GROWTH_CHOICES = [0.1, 0.2] as const;
/** Requests listed by the requests card. */
export const REQUESTS_SHOWN = 20;

export interface NotesFilter {
  query: string;
  /** "all", "none" or a note label. */
  label: string;
  from: string | null;
  to: string | null;
  minGrowth: number | null;
}

export const EMPTY_NOTES_FILTER: NotesFilter = { query: "", label: "all", from: null, to: null, minGrowth: null };

const DAY_START = /^\d{4}-\d{2}-\d{2}/;

/** The day a row's note was written, when its time begins with a date. */
export function writtenDay(row: NotesStatusRow): string | null {
  const at = row.written_at;
  return typeof at === "string" && DAY_START.test(at) ? at.slice(0, 10) : null;
}

export function passesNotesFilter(row: NotesStatusRow, filter: NotesFilter): boolean {
  const query = filter.query.trim().toLowerCase();
  if (query !== "" && !String(row.nickname).toLowerCase().includes(query)) return false;
  const label = row.label ?? null;
  if (filter.label === "none" && label !== null && label !== "") return false;
  if (filter.label !== "all" && filter.label !== "none" && label !== filter.label) return false;
  if (filter.from !== null || filter.to !== null) {
    const day = writtenDay(row);
    if (day === null) return false;
    if (filter.from !== null && day < filter.from) return false;
    if (filter.to !== null && day > filter.to) return false;
  }
  if (filter.minGrowth !== null) {
    const growth = noteGrowth(row);
    // 120 / 100 − 1 is a hair below 0.2 in floating point: compare with a tolerance.
    if (growth === null || growth < filter.minGrowth - 1e-9) return false;
  }
  return true;
}

/** What identifies a row across pages: nickname, NUL, brand. */
export function selectionKey(row: { nickname: string; brand?: string | null }): string {
  return `${row.nickname}\u0000${row.brand ?? ""}`;
}

export type HandsSort = "none" | "desc" | "asc";

export function nextHandsSort(sort: HandsSort): HandsSort {
  return sort === "none" ? "desc" : sort === "desc" ? "asc" : "none";
}

export function sortByHands<R extends { hands?: number | null }>(rows: readonly R[], sort: HandsSort): readonly R[] {
  if (sort === "none") return rows;
  const sign = sort === "desc" ? -1 : 1;
  return [...rows].sort((a, b) => sign * ((a.hands ?? 0) - (b.hands ?? 0)));
}

export interface RequestsSummary {
  /** Queued or in-progress requests. */
  open: number;
  /** Opponents of the open requests, and those of them no longer queued. */
  total: number;
  written: number;
  /** The latest `updated_at` of a done request. */
  lastDone: string | null;
}

export function requestsSummary(requests: readonly NotesRequest[]): RequestsSummary {
  const summary: RequestsSummary = { open: 0, total: 0, written: 0, lastDone: null };
  for (const request of requests) {
    const opponents = request.opponents ?? [];
    if (request.status === "queued" || request.status === "in_progress") {
      summary.open += 1;
      summary.total += opponents.length;
      summary.written += opponents.filter((o) => o.status !== "queued").length;
    } else if (request.status === "done" && typeof request.updated_at === "string") {
      if (summary.lastDone === null || request.updated_at > summary.lastDone) summary.lastDone = request.updated_at;
    }
  }
  return summary;
}

export interface AiStatView {
  value: string;
  sub: { key: string; args?: Record<string, unknown> };
  tone?: "neg";
}

/** The AI-notes stat from the notes engine's status; `timeText` shows the last done time. */
export function aiStatView(status: NotesSyncStatus, timeText: (at: string) => string = String): AiStatView {
  if (status.error !== null) {
    return SIGN_IN_CODES.has(status.error.code)
      ? { value: "—", sub: { key: "ai.card_signin" } }
      : { value: "—", sub: { key: "ai.requests_error", args: { code: status.error.code } }, tone: "neg" };
  }
  if (status.at === null) return { value: "…", sub: { key: "ai.card_loading" } };
  const summary = requestsSummary(status.requests);
  if (summary.open > 0) {
    return {
      value: `${summary.written}/${summary.total}`,
      sub: { key: "ai.card_open", args: { count: summary.open, left: summary.total - summary.written } },
    };
  }
  return summary.lastDone !== null
    ? { value: "0", sub: { key: "ai.card_done", args: { time: timeText(summary.lastDone) } } }
    : { value: "0", sub: { key: "ai.card_none" } };
}

/** Opponents of a request that are written ("done"), and all of them. */
export function requestProgress(request: NotesRequest): { done: number; total: number } {
  const opponents = request.opponents ?? [];
  return { done: opponents.filter((o) => o.status === "done").length, total: opponents.length };
}
