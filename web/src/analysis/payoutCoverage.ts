// How many tournaments of the last 90 days have no buy-in, read from the
// analysis while it is verified or needs attention. The collect setup and the
// data library both offer collecting the missing results from it.

import { useEffect, useState } from "react";
import { useI18n } from "../i18n";
import { useWorker } from "../worker";
import { fetchAnalysis } from "./client";

/** Tournaments without a buy-in from which collecting the results is offered. */
export const PAYOUTS_MISSING_MIN = 5;
/** How far back the coverage reaches: today and the 89 days before it. */
export const PAYOUT_WINDOW_DAYS_BACK = 89;
const DAY_MS = 86_400_000;

/** Tournaments of the last 90 days and how many of them have no buy-in. */
export interface PayoutCoverage {
  missing: number;
  tournaments: number;
}

/** The coverage of a "tournaments" answer; null for an answer that is not a list. */
export function payoutCoverageOf(rows: unknown): PayoutCoverage | null {
  if (!Array.isArray(rows)) return null;
  const missing = rows.filter((row) => {
    const buyIn = (row as { buy_in?: unknown } | null)?.buy_in;
    return buyIn === undefined || buyIn === null;
  }).length;
  return { missing, tournaments: rows.length };
}

/** Whether enough buy-ins are missing to offer collecting them. */
export function hasPayoutGap(coverage: PayoutCoverage | null | undefined): boolean {
  return coverage !== null && coverage !== undefined && coverage.missing >= PAYOUTS_MISSING_MIN;
}

/** The calendar date `day` (YYYY-MM-DD) moved by `n` days; arithmetic at 00:00 UTC. */
export function shiftDay(day: string, n: number): string {
  return new Date(Date.parse(`${day}T00:00:00Z`) + n * DAY_MS).toISOString().slice(0, 10);
}

/** The first day of the payout coverage: 90 days ending today. */
export function payoutCoverageFrom(today: string): string {
  return shiftDay(today, -PAYOUT_WINDOW_DAYS_BACK);
}

const READABLE_STATUSES: readonly string[] = ["verified", "needs_attention"];

interface Reading {
  key: string;
  coverage: PayoutCoverage | null;
}

/** The payout coverage, or null while unknown; `today` is the local date. */
export function usePayoutCoverage(today: string, enabled = true): PayoutCoverage | null {
  const { locale } = useI18n();
  const { state } = useWorker();
  const status = state.analysis?.status ?? "";
  const builtAt = state.analysis?.built_at ?? "";
  const readable = enabled && READABLE_STATUSES.includes(status);
  // An answer belongs to the inputs it was asked with; a later one replaces it.
  const key = JSON.stringify([locale, status, builtAt, today]);
  const [reading, setReading] = useState<Reading | null>(null);

  useEffect(() => {
    if (!readable) return;
    let current = true;
    fetchAnalysis("tournaments", { lang: locale, date_from: payoutCoverageFrom(today) }).then(
      (rows) => {
        if (current) setReading({ key, coverage: payoutCoverageOf(rows) });
      },
      () => {
        if (current) setReading({ key, coverage: null });
      },
    );
    return () => {
      current = false;
    };
  }, [readable, key, locale, today]);

  return readable && reading !== null && reading.key === key ? reading.coverage : null;
}
