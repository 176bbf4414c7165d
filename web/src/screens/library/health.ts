// The data library's verdicts: how well each account's opponents are named,
// how fresh its collection is, whether the analysis is built and current,
// and the one thing the lead card tells the user to do next.

import type { Tone } from "../../design";
import { hasPayoutGap, type PayoutCoverage } from "../../analysis";
import type { I18n } from "../../i18n";
import type { AccountRecord, AnalysisStatus } from "../../worker";

export const DAY_MS = 86_400_000;
/** A collection this long after the build leaves the analysis behind (30 minutes). */
export const STALE_ANALYSIS_MS = 1_800_000;
/** Days after which the chosen account's collection counts as stale. */
export const COLLECT_STALE_DAYS = 7;
const NAMED_GOOD = 0.95;
const NAMED_WARN = 0.8;
const FRESH_GOOD_DAYS = 7;
const FRESH_WARN_DAYS = 28;

/** A tone, or null for the neutral one. */
export type HealthTone = Tone | null;

export interface AccountHealth {
  account_id: string;
  nickname: string;
  active: boolean;
  hands: number;
  named: number;
  namedRatio: number | null;
  namedTone: HealthTone;
  daysSince: number | null;
  freshTone: HealthTone;
}

export interface HealthTotals {
  hands: number;
  named: number;
  ratio: number | null;
  daysSince: number | null;
}

export type AnalysisHealthState = "building" | "missing" | "empty" | "needs_attention" | "stale" | "verified";

export type DataHealth =
  | { kind: "no_accounts" }
  | { kind: "building" }
  | { kind: "analysis_attention" }
  | { kind: "analysis_missing" }
  | { kind: "analysis_stale" }
  | { kind: "names_low"; account_id: string; nickname: string; ratio: number; missing: number }
  | { kind: "payouts_missing"; missing: number; tournaments: number }
  | { kind: "collect_stale"; account_id: string; nickname: string; days: number }
  | { kind: "ok" };

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0;
}

/** The time of a text, or null when it is missing or does not parse. */
export function parseTime(value: unknown): number | null {
  if (typeof value !== "string" || value === "") return null;
  const at = Date.parse(value);
  return Number.isNaN(at) ? null : at;
}

export function namedTone(ratio: number | null): HealthTone {
  if (ratio === null) return null;
  if (ratio >= NAMED_GOOD) return "good";
  return ratio >= NAMED_WARN ? "warn" : "crit";
}

export function freshnessTone(days: number | null): HealthTone {
  if (days === null) return null;
  if (days < FRESH_GOOD_DAYS) return "good";
  return days < FRESH_WARN_DAYS ? "warn" : "crit";
}

export function accountHealth(account: AccountRecord, now: number): AccountHealth {
  const hands = count(account.coverage?.hands);
  const named = Math.min(hands, count(account.coverage?.hands_named));
  const namedRatio = hands > 0 ? named / hands : null;
  const collectedAt = parseTime(account.coverage?.last_collected_at);
  const daysSince = collectedAt === null ? null : Math.max(0, Math.floor((now - collectedAt) / DAY_MS));
  return {
    account_id: account.account_id,
    nickname: account.nickname,
    active: account.active === true,
    hands,
    named,
    namedRatio,
    namedTone: namedTone(namedRatio),
    daysSince,
    freshTone: freshnessTone(daysSince),
  };
}

export function healthTotals(list: readonly AccountHealth[]): HealthTotals {
  let hands = 0;
  let named = 0;
  let daysSince: number | null = null;
  for (const health of list) {
    hands += health.hands;
    named += health.named;
    if (health.daysSince !== null && (daysSince === null || health.daysSince < daysSince)) daysSince = health.daysSince;
  }
  return { hands, named, ratio: hands > 0 ? named / hands : null, daysSince };
}

/** The latest collection time of the accounts that parses, as its text. */
export function latestCollection(accounts: readonly AccountRecord[]): string | null {
  let latest: { text: string; at: number } | null = null;
  for (const account of accounts) {
    const text = account.coverage?.last_collected_at;
    const at = parseTime(text);
    if (at !== null && (latest === null || at > latest.at)) latest = { text: text as string, at };
  }
  return latest?.text ?? null;
}

export function analysisHealthState(
  analysis: AnalysisStatus | null | undefined,
  accounts: readonly AccountRecord[],
  rebuilding: boolean,
): AnalysisHealthState {
  if (rebuilding || analysis?.status === "building") return "building";
  if (analysis === null || analysis === undefined || analysis.status === "empty") {
    return accounts.some((account) => count(account.coverage?.hands) > 0) ? "missing" : "empty";
  }
  if (analysis.status === "needs_attention") return "needs_attention";
  const latest = parseTime(latestCollection(accounts));
  if (latest !== null) {
    const builtAt = parseTime(analysis.built_at);
    if (builtAt === null || latest - builtAt > STALE_ANALYSIS_MS) return "stale";
  }
  return "verified";
}

export interface DataHealthInput {
  accounts: readonly AccountRecord[];
  analysis: AnalysisStatus | null | undefined;
  rebuilding: boolean;
  coverage: PayoutCoverage | null;
  now: number;
}

const ANALYSIS_VERDICTS: Partial<Record<AnalysisHealthState, DataHealth>> = {
  building: { kind: "building" },
  needs_attention: { kind: "analysis_attention" },
  missing: { kind: "analysis_missing" },
  stale: { kind: "analysis_stale" },
};

/** The one verdict the lead card shows; the first rule that matches wins. */
export function assessDataHealth({ accounts, analysis, rebuilding, coverage, now }: DataHealthInput): DataHealth {
  if (accounts.length === 0) return { kind: "no_accounts" };
  const verdict = ANALYSIS_VERDICTS[analysisHealthState(analysis, accounts, rebuilding)];
  if (verdict !== undefined) return verdict;

  const health = accounts.map((account) => accountHealth(account, now));
  let lowest: AccountHealth | null = null;
  for (const entry of health) {
    if (entry.namedRatio === null || entry.namedRatio >= NAMED_GOOD) continue;
    if (lowest === null || entry.namedRatio < (lowest.namedRatio as number)) lowest = entry;
  }
  if (lowest !== null) {
    return {
      kind: "names_low",
      account_id: lowest.account_id,
      nickname: lowest.nickname,
      ratio: lowest.namedRatio as number,
      missing: lowest.hands - lowest.named,
    };
  }

  if (coverage !== null && hasPayoutGap(coverage)) {
    return { kind: "payouts_missing", missing: coverage.missing, tournaments: coverage.tournaments };
  }

  let chosen = health.find((entry) => entry.active) ?? null;
  if (chosen === null) {
    for (const entry of health) {
      const days = entry.daysSince ?? Infinity;
      if (chosen === null || days < (chosen.daysSince ?? Infinity)) chosen = entry;
    }
  }
  if (chosen !== null && chosen.daysSince !== null && chosen.daysSince >= COLLECT_STALE_DAYS) {
    return { kind: "collect_stale", account_id: chosen.account_id, nickname: chosen.nickname, days: chosen.daysSince };
  }
  return { kind: "ok" };
}

/** "—" without a count of days, "Today" for 0, else "{count} days ago". */
export function daysAgoLabel(days: number | null, t: I18n["t"]): string {
  if (days === null) return "—";
  return days === 0 ? t("lib.h.today") : t("lib.h.days", { count: days });
}

const GIB = 1024 ** 3;
const MIB = 1024 ** 2;

/** Gigabytes from 1 GiB up, else whole megabytes (at least 1 for any size above 0). */
export function formatStorageSize(bytes: number, t: I18n["t"], gb: (bytes: number) => string): string {
  const size = count(bytes);
  if (size >= GIB) return t("unit.gb", { v: gb(size) });
  const mb = size > 0 ? Math.max(1, Math.round(size / MIB)) : 0;
  return t("unit.mb", { v: mb });
}
