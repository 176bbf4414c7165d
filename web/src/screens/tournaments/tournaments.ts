// Pure logic of the tournaments screen: USD conversion, totals, the profit
// per buy-in level with its verdict, the profit curve and the list's order.

/** One tournament entry of the `tournaments` answer. */
export interface TournamentEntry {
  source_id?: string | number | null;
  player_id?: string | number | null;
  tournament_id?: string | number | null;
  name?: string | null;
  started?: string | null;
  is_bounty?: boolean | null;
  entry?: number | null;
  buyin?: number | null;
  currency?: string | null;
  buy_in?: unknown;
  cost?: number | null;
  profit?: number | null;
  prize_won?: number | null;
  bounty_won?: number | null;
  usd_rate?: number | null;
  money_currency?: string | null;
  rank?: number | null;
  players?: number | null;
  hands?: number | null;
  total_hands?: number | null;
  net_bb?: number | null;
  ev_bb?: number | null;
}

/** USD band starts of the buy-in levels; from the last one up the band is open. */
export const BUYIN_BANDS: readonly number[] = [0, 10, 25, 50, 100, 250];
/** Entries a level needs before its result means something. */
export const MEANINGFUL_ENTRIES = 30;

function num(v: unknown): number | null {
  return typeof v === "number" && Number.isFinite(v) ? v : null;
}

/** The entry's money units per USD, or null when unknown. */
export function usdRate(entry: TournamentEntry): number | null {
  const rate = num(entry.usd_rate);
  if (rate !== null && rate !== 0) return rate;
  return entry.money_currency === "USD" ? 1 : null;
}

/** A value of the entry's money currency in USD, or null without value or rate. */
export function toUsd(entry: TournamentEntry, value: unknown): number | null {
  const v = num(value);
  const rate = usdRate(entry);
  return v === null || rate === null ? null : v / rate;
}

export function hasMoney(entry: TournamentEntry): boolean {
  return entry.buy_in !== undefined && entry.buy_in !== null && entry.profit !== undefined && entry.profit !== null;
}

/** A cash: prize money beyond the bounties (a bounty alone is no cash). */
export function isCashed(entry: TournamentEntry): boolean {
  return (num(entry.prize_won) ?? 0) - (num(entry.bounty_won) ?? 0) > 0;
}

/** The start of the band holding a USD cost. */
export function bandOf(cost: number): number {
  let band = BUYIN_BANDS[0];
  for (const b of BUYIN_BANDS) if (b <= cost) band = b;
  return band;
}

/** The end of a band, or null for the open band. */
export function bandEnd(start: number): number | null {
  const i = BUYIN_BANDS.indexOf(start);
  return i < 0 || i + 1 >= BUYIN_BANDS.length ? null : BUYIN_BANDS[i + 1];
}

export function roiOf(profit: number, cost: number): number | null {
  return cost === 0 ? null : (100 * profit) / cost;
}

export interface TournamentTotals {
  paid: number;
  cost: number;
  won: number;
  profit: number;
  roi: number | null;
  itm: number;
  net: number;
}

export function tournamentTotals(entries: readonly TournamentEntry[]): TournamentTotals {
  let paid = 0;
  let cost = 0;
  let won = 0;
  let itm = 0;
  let net = 0;
  for (const entry of entries) {
    net += num(entry.net_bb) ?? 0;
    if (!hasMoney(entry)) continue;
    const usdCost = toUsd(entry, entry.cost);
    const usdWon = toUsd(entry, num(entry.prize_won) ?? 0);
    if (usdCost === null || usdWon === null) continue;
    paid += 1;
    cost += usdCost;
    won += usdWon;
    if (isCashed(entry)) itm += 1;
  }
  return { paid, cost, won, profit: won - cost, roi: roiOf(won - cost, cost), itm, net };
}

export interface BuyinLevel {
  currency: string;
  band: number;
  entries: number;
  cost: number;
  won: number;
  profit: number;
  roi: number | null;
  itm: number;
  itmPct: number;
  meaningful: boolean;
}

export interface BuyinBreakdown {
  paid: number;
  levels: BuyinLevel[];
  best: BuyinLevel | null;
  worst: BuyinLevel | null;
  play: BuyinLevel | null;
  avoid: BuyinLevel | null;
  /** Whether any meaningful level has an ROI. */
  anyMeaningful: boolean;
}

export function buyinBreakdown(entries: readonly TournamentEntry[]): BuyinBreakdown {
  const byKey = new Map<string, BuyinLevel>();
  let paid = 0;
  for (const entry of entries) {
    if (!hasMoney(entry)) continue;
    const usdCost = toUsd(entry, entry.cost);
    if (usdCost === null) continue;
    paid += 1;
    const currency = entry.money_currency || "USD";
    const band = bandOf(usdCost);
    const key = `${currency}\u0000${band}`;
    let level = byKey.get(key);
    if (level === undefined) {
      level = {
        currency,
        band,
        entries: 0,
        cost: 0,
        won: 0,
        profit: 0,
        roi: null,
        itm: 0,
        itmPct: 0,
        meaningful: false,
      };
      byKey.set(key, level);
    }
    level.entries += 1;
    level.cost += num(entry.cost) ?? 0;
    level.won += num(entry.prize_won) ?? 0;
    if (isCashed(entry)) level.itm += 1;
  }
  const levels = [...byKey.values()]
    .map((level) => {
      const profit = level.won - level.cost;
      return {
        ...level,
        profit,
        roi: roiOf(profit, level.cost),
        itmPct: (100 * level.itm) / level.entries,
        meaningful: level.entries >= MEANINGFUL_ENTRIES,
      };
    })
    .sort((a, b) => (a.currency < b.currency ? -1 : a.currency > b.currency ? 1 : a.band - b.band));
  const ranked = levels
    .filter((level) => level.roi !== null)
    .sort((a, b) => (b.roi as number) - (a.roi as number) || b.entries - a.entries);
  const best = ranked[0] ?? null;
  const worst = ranked.length >= 2 ? ranked[ranked.length - 1] : null;
  const meaningful = ranked.filter((level) => level.meaningful);
  const play = meaningful.find((level) => (level.roi as number) > 0) ?? null;
  const losing = meaningful.filter((level) => (level.roi as number) < 0);
  const last = losing[losing.length - 1] ?? null;
  const avoid = last !== null && last !== play ? last : null;
  return { paid, levels, best, worst, play, avoid, anyMeaningful: meaningful.length > 0 };
}

export interface CurvePoint {
  started: string;
  profit: number;
  cum: number;
  name: string;
  cashed: boolean;
}

export interface MonthRow {
  /** "YYYY-MM". */
  month: string;
  entries: number;
  profit: number;
  cost: number;
  roi: number | null;
}

export interface ProfitCurve {
  points: CurvePoint[];
  peak: number;
  /** The largest fall from a peak, with the first and last index of that fall; null when there is none. */
  drawdown: { amount: number; from: number; to: number } | null;
  best: CurvePoint | null;
  dryRun: number;
  months: MonthRow[];
}

export function profitCurve(entries: readonly TournamentEntry[]): ProfitCurve {
  const walked = entries
    .filter((entry) => hasMoney(entry) && typeof entry.started === "string" && entry.started !== "")
    .sort((a, b) =>
      (a.started as string) < (b.started as string) ? -1 : (a.started as string) > (b.started as string) ? 1 : 0,
    );
  const points: CurvePoint[] = [];
  const months = new Map<string, MonthRow>();
  let cum = 0;
  let peak = 0;
  // The index of the entry where the current peak was reached (-1: the start).
  let peakAt = -1;
  let drawdown: ProfitCurve["drawdown"] = null;
  let best: CurvePoint | null = null;
  let dryRun = 0;
  let dry = 0;
  for (const [i, entry] of walked.entries()) {
    const profit = toUsd(entry, entry.profit) ?? 0;
    const cost = toUsd(entry, entry.cost) ?? 0;
    cum += profit;
    const point: CurvePoint = {
      started: entry.started as string,
      profit,
      cum,
      name: entry.name ?? "",
      cashed: isCashed(entry),
    };
    points.push(point);
    if (cum > peak) {
      peak = cum;
      peakAt = i;
    } else if (peak - cum > (drawdown?.amount ?? 0)) {
      drawdown = { amount: peak - cum, from: Math.max(0, peakAt), to: i };
    }
    if (profit > 0 && (best === null || profit > best.profit)) best = point;
    dry = point.cashed ? 0 : dry + 1;
    dryRun = Math.max(dryRun, dry);
    const key = point.started.slice(0, 7);
    const month = months.get(key) ?? { month: key, entries: 0, profit: 0, cost: 0, roi: null };
    month.entries += 1;
    month.profit += profit;
    month.cost += cost;
    months.set(key, month);
  }
  const monthRows = [...months.values()]
    .map((m) => ({ ...m, roi: roiOf(m.profit, m.cost) }))
    .sort((a, b) => (a.month < b.month ? -1 : a.month > b.month ? 1 : 0));
  return { points, peak, drawdown, best, dryRun, months: monthRows };
}

export type SortColumn = "started" | "name" | "buyin" | "finish" | "profit" | "hands" | "net" | "ev";
export type SortDirection = "asc" | "desc";
export interface SortState {
  column: SortColumn;
  direction: SortDirection;
}

export const DEFAULT_SORT: SortState = { column: "started", direction: "desc" };

/** The sort after a click on a column header. */
export function nextSort(current: SortState, column: SortColumn): SortState {
  if (current.column === column) return { column, direction: current.direction === "asc" ? "desc" : "asc" };
  return { column, direction: column === "name" ? "asc" : "desc" };
}

function sortValue(entry: TournamentEntry, column: SortColumn): string | number | null {
  switch (column) {
    case "started":
      return typeof entry.started === "string" && entry.started !== "" ? entry.started : null;
    case "name":
      return typeof entry.name === "string" ? entry.name.toLowerCase() : null;
    case "buyin":
      return hasMoney(entry) ? toUsd(entry, entry.cost) : null;
    case "finish": {
      const rank = num(entry.rank);
      const players = num(entry.players);
      return rank !== null && players !== null && players !== 0 ? rank / players : null;
    }
    case "profit":
      return hasMoney(entry) ? toUsd(entry, entry.profit) : null;
    case "hands":
      return num(entry.hands);
    case "net":
      return num(entry.net_bb);
    case "ev":
      return num(entry.ev_bb);
  }
}

/** The entries in the sort's order; missing values last in either direction. */
export function sortEntries(entries: readonly TournamentEntry[], sort: SortState): TournamentEntry[] {
  const sign = sort.direction === "asc" ? 1 : -1;
  return entries
    .map((entry, i) => ({ entry, i, v: sortValue(entry, sort.column) }))
    .sort((a, b) => {
      if (a.v === null || b.v === null) return a.v === null ? (b.v === null ? a.i - b.i : 1) : -1;
      const d = a.v < b.v ? -1 : a.v > b.v ? 1 : 0;
      return d * sign || a.i - b.i;
    })
    .map((row) => row.entry);
}

/** The entries whose name contains the trimmed, lower-cased query. */
export function searchEntries(entries: readonly TournamentEntry[], query: string): TournamentEntry[] {
  const q = query.trim().toLowerCase();
  if (q === "") return [...entries];
  return entries.filter((entry) => (entry.name ?? "").toLowerCase().includes(q));
}

/** The tournaments answer as a list of entry objects. */
export function normalizeEntries(data: unknown): TournamentEntry[] {
  const list = Array.isArray(data)
    ? data
    : data !== null && typeof data === "object" && Array.isArray((data as { tournaments?: unknown }).tournaments)
      ? (data as { tournaments: unknown[] }).tournaments
      : [];
  return list.filter((e): e is TournamentEntry => e !== null && typeof e === "object" && !Array.isArray(e));
}
