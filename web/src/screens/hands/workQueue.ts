// The "Worth reviewing" card: which hand sets it offers and how each tile's
// counts read.

import { HANDS_PRESETS, type HandsQuery } from "./listQuery";

export type WorkQueueKey = "big_lost" | "unluckiest" | "sd_lost" | "leak" | "last_day";

export interface WorkQueueTile {
  key: WorkQueueKey;
  /** The list query the tile opens (sort and dir included). */
  query: Record<string, string>;
  /** Whether the tile counts the hands still to review. */
  countsUnreviewed: boolean;
}

const DAY = /^\d{4}-\d{2}-\d{2}$/;

/** The day of the newest hand: the first ten characters of its time when they form a date. */
export function lastDayOf(playedAt: string | null | undefined): string | null {
  if (typeof playedAt !== "string") return null;
  const day = playedAt.slice(0, 10);
  if (!DAY.test(day)) return null;
  const date = new Date(`${day}T00:00:00Z`);
  return Number.isNaN(date.getTime()) || date.toISOString().slice(0, 10) !== day ? null : day;
}

/** A leak's filter reduced to its non-empty members as texts; null when nothing is left. */
export function leakQuery(filter: unknown): Record<string, string> | null {
  if (typeof filter !== "object" || filter === null || Array.isArray(filter)) return null;
  const query: Record<string, string> = {};
  for (const [key, value] of Object.entries(filter as Record<string, unknown>)) {
    if (value === null || value === undefined) continue;
    const text = typeof value === "object" ? JSON.stringify(value) : String(value);
    if (text !== "") query[key] = text;
  }
  return Object.keys(query).length === 0 ? null : query;
}

/** The tiles in order: at most five, the leak and last-day tiles only when known. */
export function workQueueTiles(leak: Record<string, string> | null, lastDay: string | null): WorkQueueTile[] {
  const tiles: WorkQueueTile[] = [
    { key: "big_lost", query: { ...HANDS_PRESETS.big_lost }, countsUnreviewed: true },
    { key: "unluckiest", query: { ...HANDS_PRESETS.unluckiest }, countsUnreviewed: false },
    {
      key: "sd_lost",
      query: { flags: "showdown", result: "lost", pot_min: "20", sort: "pot", dir: "desc" },
      countsUnreviewed: false,
    },
  ];
  if (leak !== null) tiles.push({ key: "leak", query: leak, countsUnreviewed: true });
  if (lastDay !== null) {
    tiles.push({ key: "last_day", query: { date_from: lastDay, date_to: lastDay }, countsUnreviewed: true });
  }
  return tiles;
}

/** Hands of a tile still to review. */
export function handsLeft(count: number, reviewed: number): number {
  return Math.max(0, count - Math.min(reviewed, count));
}

/** The order of a tile's list request: its own, else the list's defaults. */
export function tileOrder(query: HandsQuery): { sort: string; dir: string } {
  return { sort: query.sort ?? "time", dir: query.dir ?? "desc" };
}
