// The hero analysis's own logic: leak distances and trends against the
// last 30 days, the check-up lists, where the player wins and loses
// preflop, the matrices' rows and columns and the results table's rows.

import type { GroupRow, Leak, SummaryAnswer } from "../../analysis/summary";

/** Position codes in table order. */
export const POSITION_ORDER = ["UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN", "SB", "BB"] as const;
/** Preflop situations in the order of the matrix's columns. */
export const SITUATIONS = ["unopened", "limped", "vs_open", "vs_3bet", "vs_4bet"] as const;
/** Level groups of the results table, in their order. */
export const LEVEL_GROUPS = ["1-5", "6-10", "11-15", "16-20", "21+"] as const;
/** Matrix cells from this many hands count as spots where the player wins or loses. */
export const SPOT_MIN_HANDS = 300;
export const SPOTS_PER_COLUMN = 4;
/** Matrix cells below this many hands are drawn thin. */
export const THIN_CELL_HANDS = 30;

export type Trend = "same" | "better" | "worse";

/** How far a leak's value lies outside its target band (0 inside it or without a value). */
export function leakDistance(leak: Pick<Leak, "value" | "low" | "high">): number {
  const value = leak.value;
  if (typeof value !== "number" || !Number.isFinite(value)) return 0;
  if (typeof leak.high === "number" && value > leak.high) return value - leak.high;
  if (typeof leak.low === "number" && value < leak.low) return leak.low - value;
  return 0;
}

const hasValue = (leak: Leak) => typeof leak.value === "number" && Number.isFinite(leak.value);

/** The trend of the last 30 days against all hands; none without a comparable recent leak. */
export function leakTrend(leak: Leak, recent: Leak | null | undefined): Trend | null {
  if (recent === null || recent === undefined || recent.status === "insufficient") return null;
  if (!hasValue(leak) || !hasValue(recent)) return null;
  const d = leakDistance(recent) - leakDistance(leak);
  if (Math.abs(d) < 1) return "same";
  return d < 0 ? "better" : "worse";
}

export function leakIdentity(leak: Pick<Leak, "key" | "scope">): string {
  return `${leak.key}\u0000${leak.scope ?? ""}`;
}

export interface PairedLeak {
  leak: Leak;
  recent: Leak | null;
  trend: Trend | null;
}

export interface SortedLeaks {
  fix: PairedLeak[];
  good: PairedLeak[];
  few: PairedLeak[];
}

/** The check-up's three lists: to fix, good, and too few hands to judge. */
export function sortLeaks(
  leaks: readonly Leak[] | null | undefined,
  recentLeaks: readonly Leak[] | null | undefined,
): SortedLeaks {
  const recentById = new Map<string, Leak>();
  for (const leak of recentLeaks ?? []) recentById.set(leakIdentity(leak), leak);
  const paired = (leaks ?? []).map((leak, index) => {
    const recent = recentById.get(leakIdentity(leak)) ?? null;
    return { leak, recent, trend: leakTrend(leak, recent), index };
  });
  const n = (p: PairedLeak) => Number(p.leak.n) || 0;
  const strip = ({ leak, recent, trend }: PairedLeak & { index: number }): PairedLeak => ({ leak, recent, trend });
  const fix = paired
    .filter((p) => p.leak.status === "high" || p.leak.status === "low")
    .sort((a, b) => (Number(b.leak.severity) || 0) - (Number(a.leak.severity) || 0) || n(b) - n(a) || a.index - b.index)
    .map(strip);
  const good = paired
    .filter((p) => p.leak.status === "ok")
    .sort((a, b) => Number(b.trend === "worse") - Number(a.trend === "worse") || n(b) - n(a) || a.index - b.index)
    .map(strip);
  const few = paired.filter((p) => p.leak.status === "insufficient").map(strip);
  return { fix, good, few };
}

export interface LeakTrackLayout {
  /** Positions in per cent of the track. */
  low: number;
  high: number;
  value: number | null;
  recent: number | null;
}

/** Where a leak's band, value and recent value sit on a scale up to max(high × 1.6, value × 1.15, recent × 1.15). */
export function leakTrack(leak: Leak, recent: Leak | null): LeakTrackLayout {
  const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : null);
  const value = num(leak.value);
  const recentValue = recent !== null && recent.status !== "insufficient" ? num(recent.value) : null;
  const m = Math.max((num(leak.high) ?? 0) * 1.6, (value ?? 0) * 1.15, (recentValue ?? 0) * 1.15);
  const at = (x: number) => (m > 0 ? Math.min(100, Math.max(0, (x / m) * 100)) : 0);
  return {
    low: at(num(leak.low) ?? 0),
    high: at(num(leak.high) ?? 0),
    value: value === null ? null : at(value),
    recent: recentValue === null ? null : at(recentValue),
  };
}

/** A cell of the preflop matrix. */
export interface MatrixCell {
  pos: string;
  sit: string;
  n: number;
  r?: number;
  c?: number;
  x?: number;
  f?: number;
  allin?: number;
  net_bb?: number | null;
  ev_bb?: number | null;
  [member: string]: unknown;
}

/** A cell of the vs-open matrix: the hero's position against the opener's. */
export interface VsOpenCell {
  pos: string;
  vs: string;
  n: number;
  r?: number;
  c?: number;
  f?: number;
  allin?: number;
  net_bb?: number | null;
  [member: string]: unknown;
}

export interface ResultRow {
  grp: string;
  hands: number;
  tournaments?: number;
  net_bb?: number | null;
  ev_bb?: number | null;
  bb100?: number | null;
  ev_bb100?: number | null;
  vpip?: number | null;
  pfr?: number | null;
}

export interface PostflopRow {
  key: string;
  hands: number;
  stats?: Record<string, { v?: number | null; n?: number | null } | number | null | undefined>;
}

export interface WorstClass {
  cls: string;
  net_bb: number;
  ev_bb?: number | null;
  n: number;
}

export interface ReportsAnswer {
  matrix?: MatrixCell[];
  vs_open?: VsOpenCell[];
  by_level?: ResultRow[];
  by_buyin?: ResultRow[];
  by_tournament_name?: ResultRow[];
  postflop_by_position?: PostflopRow[];
  by_hand_class_worst?: WorstClass[];
}

export interface Spot {
  cell: MatrixCell;
  ev100: number;
}

/** The four best and four worst matrix cells of 300 hands or more; the blinds never count as costly. */
export function spotEarnCost(matrix: readonly MatrixCell[] | null | undefined): { earn: Spot[]; cost: Spot[] } {
  const spots = (matrix ?? [])
    .filter((cell) => (Number(cell.n) || 0) >= SPOT_MIN_HANDS)
    .map((cell) => ({ cell, ev100: (100 * (Number(cell.ev_bb) || 0)) / cell.n }));
  const ev = (spot: Spot) => Number(spot.cell.ev_bb) || 0;
  const earn = spots
    .filter((spot) => spot.ev100 > 0)
    .sort((a, b) => ev(b) - ev(a))
    .slice(0, SPOTS_PER_COLUMN);
  const cost = spots
    .filter((spot) => spot.ev100 < 0 && spot.cell.pos !== "SB" && spot.cell.pos !== "BB")
    .sort((a, b) => ev(a) - ev(b))
    .slice(0, SPOTS_PER_COLUMN);
  return { earn, cost };
}

/** The values present, in the given order; values outside it follow in the order they appear. */
export function presentInOrder(values: readonly string[], order: readonly string[]): string[] {
  const present = new Set(values);
  const known = order.filter((value) => present.has(value));
  const others = [...present].filter((value) => !order.includes(value));
  return [...known, ...others];
}

export const RESULT_TABS = ["level", "buyin", "name", "stack", "table"] as const;
export type ResultTab = (typeof RESULT_TABS)[number];

/** The results grouping kept in the route query `rtab` (level when empty or unknown). */
export function resultTabOf(rtab: string | undefined): ResultTab {
  return (RESULT_TABS as readonly string[]).includes(rtab ?? "") ? (rtab as ResultTab) : "level";
}

export interface ResultTableRow {
  row: ResultRow;
  /** The hands-list query the row opens, or null. */
  link: Record<string, string> | null;
}

const STACK_LINKS: Readonly<Record<string, Record<string, string>>> = {
  "0-10": { stack_min: "0", stack_max: "10" },
  "10-15": { stack_min: "10", stack_max: "15" },
  "15-25": { stack_min: "15", stack_max: "25" },
  "25-40": { stack_min: "25", stack_max: "40" },
  "40-60": { stack_min: "40", stack_max: "60" },
  "60+": { stack_min: "60" },
};

const TABLE_LINKS: Readonly<Record<string, Record<string, string>>> = {
  HU: { players_min: "2", players_max: "2" },
  "3-4": { players_min: "3", players_max: "4" },
  "5-6": { players_min: "5", players_max: "6" },
  "7-9": { players_min: "7", players_max: "9" },
};

/** "USD 5.0" → "USD 5": a buy-in group without a trailing ".0". */
export function buyinLabel(grp: string): string {
  return grp.replace(/\.0$/, "");
}

/** A buy-in group as an optional currency prefix and a number; null when it does not end in a number. */
export function buyinQuery(grp: string): Record<string, string> | null {
  const match = /^(.*?)\s*(\d+(?:\.\d+)?)$/.exec(grp.trim());
  if (match === null) return null;
  const number = String(Number(match[2]));
  const query: Record<string, string> = {};
  if (match[1] !== "") query.currency = match[1];
  query.buyin_min = number;
  query.buyin_max = number;
  return query;
}

function levelRank(grp: string): number {
  return (LEVEL_GROUPS as readonly string[]).indexOf(grp);
}

function groupRow(row: GroupRow): ResultRow {
  const stat = (name: "bb100" | "ev_bb100" | "vpip" | "pfr") => row.stats?.[name]?.v ?? null;
  return {
    grp: row.key,
    hands: row.hands,
    tournaments: 0,
    net_bb: row.net_bb,
    ev_bb: row.ev_bb,
    bb100: stat("bb100"),
    ev_bb100: stat("ev_bb100"),
    vpip: stat("vpip"),
    pfr: stat("pfr"),
  };
}

/** The rows of a results tab with the hands-list query each opens. */
export function resultRows(tab: ResultTab, reports: ReportsAnswer, summary: SummaryAnswer): ResultTableRow[] {
  switch (tab) {
    case "level": {
      // Groups outside the known ones come first, then the known ones in their order.
      const rows = (reports.by_level ?? []).map((row, index) => ({ row, index }));
      rows.sort((a, b) => levelRank(a.row.grp) - levelRank(b.row.grp) || a.index - b.index);
      return rows.map(({ row }) => ({ row, link: null }));
    }
    case "buyin":
      return (reports.by_buyin ?? []).map((row) => ({ row, link: buyinQuery(String(row.grp)) }));
    case "name":
      return (reports.by_tournament_name ?? []).map((row) => ({ row, link: { name_exact: String(row.grp) } }));
    case "stack":
      return (summary.by_stack ?? [])
        .filter((row) => (Number(row.hands) || 0) > 0)
        .map((row) => ({ row: groupRow(row), link: STACK_LINKS[row.key] ?? null }));
    case "table":
      return (summary.by_table ?? [])
        .filter((row) => (Number(row.hands) || 0) > 0)
        .map((row) => ({ row: groupRow(row), link: TABLE_LINKS[row.key] ?? null }));
  }
}

/** Whether a results tab has a tournaments column. */
export function hasTournamentsColumn(tab: ResultTab): boolean {
  return tab === "level" || tab === "buyin" || tab === "name";
}

/** A postflop statistic's value, whether sent as {v, n} or as a bare number. */
export function statValue(value: { v?: number | null } | number | null | undefined): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  const v = value?.v;
  return typeof v === "number" && Number.isFinite(v) ? v : null;
}
