// The overview's own arithmetic: the form of the recent window against all
// hands with its noise margin, the thinning of the results graph, and the
// money lines of other currencies.

import type { MoneyFigures, SummaryAnswer } from "../../analysis/summary";

/** Leaks listed on the overview. */
export const OVERVIEW_TOP_LEAKS = 8;
/** Points per series the results graph draws at most (plus the last). */
export const GRAPH_POINTS_MAX = 400;

export type FormTrend = "same" | "better" | "worse";

export interface FormRow {
  recent: number;
  all: number;
  diff: number;
  trend: FormTrend;
}

export interface FormComparison {
  /** All-in EV in bb/100. */
  ev: FormRow;
  /** Won in bb/100. */
  won: FormRow;
  /** The margin in bb/100 within which a difference is normal swing. */
  noise: number;
}

type Totals = Pick<SummaryAnswer, "hands" | "net_bb" | "ev_bb">;

function per100(bb: number | null | undefined, hands: number): number {
  return (100 * (Number(bb) || 0)) / hands;
}

function formRow(recent: number, all: number, noise: number): FormRow {
  const diff = recent - all;
  const trend: FormTrend = Math.abs(diff) < noise ? "same" : diff > 0 ? "better" : "worse";
  return { recent, all, diff, trend };
}

/**
 * The recent window against all hands, per 100 hands; null when either has
 * no hands. A difference smaller than 1600 ÷ √(recent hands) is normal swing.
 */
export function formComparison(
  all: Totals | null | undefined,
  recent: Totals | null | undefined,
): FormComparison | null {
  const allHands = Number(all?.hands) || 0;
  const recentHands = Number(recent?.hands) || 0;
  if (allHands <= 0 || recentHands <= 0) return null;
  const noise = 1600 / Math.sqrt(recentHands);
  return {
    ev: formRow(per100(recent?.ev_bb, recentHands), per100(all?.ev_bb, allHands), noise),
    won: formRow(per100(recent?.net_bb, recentHands), per100(all?.net_bb, allHands), noise),
    noise,
  };
}

/**
 * At most `max` values plus the last: above `max` values, with
 * step = count ÷ max, the values at floor(i × step) for i = 0 … max − 1, then
 * the last value.
 */
export function reduceSeries<T>(values: readonly T[], max: number = GRAPH_POINTS_MAX): T[] {
  if (values.length <= max) return [...values];
  const step = values.length / max;
  const out: T[] = [];
  for (let i = 0; i < max; i += 1) out.push(values[Math.floor(i * step)]);
  out.push(values[values.length - 1]);
  return out;
}

export interface CurrencyLine {
  code: string;
  entries: number;
  profit: number | null;
  roi: number | null;
}

function finite(v: unknown): number | null {
  return typeof v === "number" && Number.isFinite(v) ? v : null;
}

/** The currencies other than USD, in the answer's order. */
export function otherCurrencies(money: MoneyFigures | null | undefined): CurrencyLine[] {
  const byCurrency = money?.by_currency;
  if (byCurrency === null || byCurrency === undefined || typeof byCurrency !== "object") return [];
  return Object.entries(byCurrency)
    .filter(([code]) => code !== "USD")
    .map(([code, line]) => ({
      code,
      entries: Number(line?.entries) || 0,
      profit: finite(line?.profit),
      roi: finite(line?.roi),
    }));
}
