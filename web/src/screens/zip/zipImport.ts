// The ZIP import's pure logic: entries as the worker inspects them, what the
// list derives from them, and how many paths one request line can carry.

import { isObject } from "../../lib/json";
import { fitsOneLine, partsThatFit } from "../../worker";

export type ZipStatus = "ready" | "existing" | "corrupt" | "unassigned" | "unreadable";

export const ZIP_STATUSES: readonly ZipStatus[] = ["ready", "existing", "corrupt", "unassigned", "unreadable"];

export interface ZipOwner {
  nickname: string;
  evidence?: string;
}

/** One file of the list, as `zip.inspect` describes it. */
export interface ZipFileEntry {
  path: string;
  name: string;
  hands: number | null;
  status: ZipStatus;
  owner: ZipOwner | null;
}

export type RowAction = "redownload" | "remove" | null;

export interface StatusLook {
  className: string;
  action: RowAction;
}

export const STATUS_LOOK: { readonly [S in ZipStatus]: StatusLook } = {
  ready: { className: "st-ok", action: null },
  existing: { className: "st-muted", action: null },
  corrupt: { className: "st-crit", action: "redownload" },
  unassigned: { className: "st-warn", action: "remove" },
  unreadable: { className: "st-crit", action: "remove" },
};

function isStatus(value: unknown): value is ZipStatus {
  return typeof value === "string" && (ZIP_STATUSES as readonly string[]).includes(value);
}

function baseName(path: string): string {
  const parts = path.split(/[\\/]/);
  return parts[parts.length - 1] ?? path;
}

/**
 * The entries of a `zip.inspect` answer. An entry without a path is left
 * out; an unknown status counts as unreadable, so nothing unknown is imported.
 */
export function readEntries(answer: unknown): ZipFileEntry[] {
  if (!Array.isArray(answer)) return [];
  const entries: ZipFileEntry[] = [];
  for (const item of answer) {
    if (!isObject(item) || typeof item.path !== "string" || item.path === "") continue;
    const hands = typeof item.hands === "number" && Number.isFinite(item.hands) ? item.hands : null;
    const owner =
      isObject(item.owner) && typeof item.owner.nickname === "string"
        ? {
            nickname: item.owner.nickname,
            ...(typeof item.owner.evidence === "string" ? { evidence: item.owner.evidence } : {}),
          }
        : null;
    entries.push({
      path: item.path,
      name: typeof item.name === "string" && item.name !== "" ? item.name : baseName(item.path),
      hands,
      status: isStatus(item.status) ? item.status : "unreadable",
      owner,
    });
  }
  return entries;
}

/** The paths that have no row yet, each once, in their order. */
export function newPaths(entries: readonly ZipFileEntry[], paths: readonly string[]): string[] {
  const seen = new Set(entries.map((entry) => entry.path));
  const fresh: string[] = [];
  for (const path of paths) {
    if (seen.has(path)) continue;
    seen.add(path);
    fresh.push(path);
  }
  return fresh;
}

/** Appends inspected entries; a path that got a row meanwhile keeps its first row. */
export function appendEntries(entries: readonly ZipFileEntry[], added: readonly ZipFileEntry[]): ZipFileEntry[] {
  const seen = new Set(entries.map((entry) => entry.path));
  const list = [...entries];
  for (const entry of added) {
    if (seen.has(entry.path)) continue;
    seen.add(entry.path);
    list.push(entry);
  }
  return list;
}

export function removeEntry(entries: readonly ZipFileEntry[], path: string): ZipFileEntry[] {
  return entries.filter((entry) => entry.path !== path);
}

export interface ZipSummary {
  ready: ZipFileEntry[];
  waiting: number;
  hands: number;
  /** The nickname the import goes to, or null for "—". */
  nick: string | null;
}

/** The footer's and the import button's values. */
export function summarise(entries: readonly ZipFileEntry[], loggedIn: string | null | undefined): ZipSummary {
  const ready = entries.filter((entry) => entry.status === "ready");
  const waiting = entries.filter((entry) => entry.status === "unassigned").length;
  const hands = ready.reduce((sum, entry) => sum + (entry.hands ?? 0), 0);
  const first = ready[0]?.owner?.nickname;
  const nick =
    first !== undefined && first !== "" ? first : loggedIn !== undefined && loggedIn !== "" ? loggedIn : null;
  return { ready, waiting, hands, nick };
}

/** The hand count of an "AOF_IMPORTED" failure's arguments; 0 when absent or not a number. */
export function aofHands(args: Readonly<Record<string, unknown>>): number {
  const value = Number(args.hands);
  return Number.isFinite(value) && value >= 0 ? value : 0;
}

/** Whether {paths} fits in one request line. */
export function fitsOneRequest(paths: readonly string[]): boolean {
  return fitsOneLine({ paths });
}

/**
 * Splits paths into groups that each fit in one request line, keeping their
 * order. A single path too long for any line is returned in `tooLong`.
 */
export function requestGroups(paths: readonly string[]): { groups: string[][]; tooLong: string[] } {
  const tooLong = paths.filter((path) => !fitsOneRequest([path]));
  const fitting = paths.filter((path) => fitsOneRequest([path]));
  return { groups: partsThatFit(fitting, (group) => ({ paths: group })), tooLong };
}
