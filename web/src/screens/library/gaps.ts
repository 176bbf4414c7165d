// Payout gaps: per hero account, the tournaments of the analysis that still
// have no buy-in, the recent days they fell on and the places that probably
// paid, so the user knows what collecting the results will fill in.

import { payoutCoverageFrom } from "../../analysis";

/** Days with missing buy-ins shown as chips; the rest are counted. */
export const GAP_DAYS_SHOWN = 8;
/** Likely cashes listed per account. */
export const GAP_CASHES_SHOWN = 4;

export interface GapDay {
  day: string;
  missing: number;
}

export interface GapCash {
  name: string;
  rank: number;
  players: number | null;
  day: string;
}

export interface PayoutGap {
  nickname: string;
  brand: string;
  entries: number;
  withMoney: number;
  recentDays: GapDay[];
  recentMissing: number;
  oldMissing: number;
  cashes: GapCash[];
}

export interface GapHeroAccount {
  id: unknown;
  nickname: string;
  brand: string;
}

interface TournamentRow {
  player_id?: unknown;
  buy_in?: unknown;
  started?: unknown;
  rank?: unknown;
  players?: unknown;
  name?: unknown;
}

function finite(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** Whether a place probably paid: the top 15 % (at least the top 3), or the top 20 without a field size. */
export function countsAsCash(rank: unknown, players: unknown): boolean {
  const place = finite(rank);
  if (place === null || place <= 0) return false;
  const field = finite(players);
  if (field !== null && field !== 0) return place <= Math.max(3, Math.ceil(field * 0.15));
  return place <= 20;
}

/** The gaps of the hero accounts over the 90 days ending `today`, most recent gaps first. */
export function findPayoutGaps(
  rows: readonly unknown[],
  heroes: readonly GapHeroAccount[],
  today: string,
): PayoutGap[] {
  const since = payoutCoverageFrom(today);
  const gaps = heroes.map((hero) => ({
    hero,
    gap: {
      nickname: hero.nickname,
      brand: hero.brand,
      entries: 0,
      withMoney: 0,
      recentDays: [] as GapDay[],
      recentMissing: 0,
      oldMissing: 0,
      cashes: [] as GapCash[],
    },
    days: new Map<string, number>(),
  }));

  for (const raw of rows) {
    if (raw === null || typeof raw !== "object") continue;
    const row = raw as TournamentRow;
    if (row.player_id === undefined || row.player_id === null) continue;
    const owner = gaps.find((entry) => entry.hero.id === row.player_id);
    if (owner === undefined) continue;
    const { gap, days } = owner;
    gap.entries += 1;
    if (row.buy_in !== undefined && row.buy_in !== null) {
      gap.withMoney += 1;
      continue;
    }
    const day = typeof row.started === "string" ? row.started.slice(0, 10) : "";
    if (day !== "" && day >= since) {
      gap.recentMissing += 1;
      days.set(day, (days.get(day) ?? 0) + 1);
    } else {
      gap.oldMissing += 1;
    }
    if (countsAsCash(row.rank, row.players)) {
      const players = finite(row.players);
      gap.cashes.push({
        name: typeof row.name === "string" ? row.name : "",
        rank: finite(row.rank) ?? 0,
        players,
        day,
      });
    }
  }

  const found = gaps.map(({ gap, days }) => {
    gap.recentDays = [...days].map(([day, missing]) => ({ day, missing })).sort((a, b) => b.day.localeCompare(a.day));
    gap.cashes.sort((a, b) => a.rank - b.rank || b.day.localeCompare(a.day));
    return gap;
  });
  // A stable sort keeps the list order among equal counts.
  return found
    .filter((gap) => gap.recentMissing > 0 || gap.oldMissing > 0)
    .sort((a, b) => b.recentMissing - a.recentMissing);
}

/** The hero accounts of a "meta" answer, or an empty list. */
export function heroAccountsOfMeta(meta: unknown): GapHeroAccount[] {
  const list = (meta as { hero_accounts?: unknown } | null)?.hero_accounts;
  if (!Array.isArray(list)) return [];
  return list.filter(
    (hero): hero is GapHeroAccount =>
      hero !== null && typeof hero === "object" && typeof hero.nickname === "string" && typeof hero.brand === "string",
  );
}
