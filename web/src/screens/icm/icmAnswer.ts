// The `icm` answer read defensively, and what the ICM screen counts, orders
// and filters from it: the lead numbers, the top spot, payout coverage and
// the list's verdict filters.

import {
  ICM_STAGES,
  finiteOrNull,
  isIcmMistake,
  normalizeIcmSpot,
  type IcmSpot,
  type IcmStage,
} from "../../widgets/icm";

/** The worker lists at most the 500 costliest spots. */
export const ICM_LIST_CAP = 500;
export const ICM_PAGE_SIZE = 50;
/** Below this share of tournaments with payouts, coverage is low. */
export const LOW_COVERAGE = 0.6;
/** Failure codes of a worker that does not know the route yet. */
export const NOT_FOUND_CODES: ReadonlySet<string> = new Set(["unknown endpoint", "not found", "HTTP_404"]);

export interface IcmCoverage {
  tournaments_total: number;
  tournaments_with_payouts: number;
  entries_itm: number;
  spots_total: number;
  spots_skipped_multiway: number;
}

export interface StageFigures {
  spots: number;
  /** Mistakes, ICM mistakes and too tight together. */
  mistakes: number;
  ev_loss_usd: number;
}

export interface IcmSummary {
  spots: number;
  mistakes: number;
  icm_mistakes: number;
  too_tight: number;
  marginal: number;
  ev_loss_usd: number;
  by_stage: Record<IcmStage, StageFigures>;
}

export interface IcmAnswer {
  coverage: IcmCoverage;
  summary: IcmSummary;
  spots: IcmSpot[];
}

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function objectOrEmpty(value: unknown): Record<string, unknown> {
  return isObject(value) ? value : {};
}

/** A whole count of at least 0; 0 when missing or malformed. */
function count(value: unknown): number {
  const v = finiteOrNull(value);
  return v === null ? 0 : Math.max(0, Math.floor(v));
}

function money(value: unknown): number {
  const v = finiteOrNull(value);
  return v === null ? 0 : Math.max(0, v);
}

/** The answer with every member checked; null when it has none of coverage, summary and spots. */
export function normalizeIcmAnswer(raw: unknown): IcmAnswer | null {
  if (!isObject(raw) || !("coverage" in raw || "summary" in raw || "spots" in raw)) return null;
  const coverage = objectOrEmpty(raw.coverage);
  const summary = objectOrEmpty(raw.summary);
  const byStage = objectOrEmpty(summary.by_stage);
  const stages = {} as Record<IcmStage, StageFigures>;
  for (const stage of ICM_STAGES) {
    const figures = objectOrEmpty(byStage[stage]);
    stages[stage] = {
      spots: count(figures.spots),
      mistakes: count(figures.mistakes) + count(figures.icm_mistakes) + count(figures.too_tight),
      ev_loss_usd: money(figures.ev_loss_usd),
    };
  }
  const spots = Array.isArray(raw.spots)
    ? raw.spots.map(normalizeIcmSpot).filter((spot): spot is IcmSpot => spot !== null)
    : [];
  return {
    coverage: {
      tournaments_total: count(coverage.tournaments_total),
      tournaments_with_payouts: count(coverage.tournaments_with_payouts),
      entries_itm: count(coverage.entries_itm),
      spots_total: count(coverage.spots_total),
      spots_skipped_multiway: count(coverage.spots_skipped_multiway),
    },
    summary: {
      spots: count(summary.spots),
      mistakes: count(summary.mistakes),
      icm_mistakes: count(summary.icm_mistakes),
      too_tight: count(summary.too_tight),
      marginal: count(summary.marginal),
      ev_loss_usd: money(summary.ev_loss_usd),
      by_stage: stages,
    },
    spots,
  };
}

/** Whether the list holds every spot: fewer than the cap were listed, or at least as many as counted. */
export function spotsComplete(d: IcmAnswer): boolean {
  return d.spots.length < ICM_LIST_CAP || d.spots.length >= d.summary.spots;
}

export interface LeadNumbers {
  spots: number;
  mistakes: number;
  chip: number;
  icmOnly: number;
  tooTight: number;
  close: number;
  lostUsd: number;
  byStage: Record<IcmStage, StageFigures>;
}

/** The lead's counts: from the listed spots when they are all there, else from the worker's summary. */
export function icmLeadNumbers(d: IcmAnswer): LeadNumbers {
  if (spotsComplete(d) && d.spots.length > 0) {
    const of = (verdict: string) => d.spots.filter((spot) => spot.verdict === verdict).length;
    const mistakes = d.spots.filter((spot) => isIcmMistake(spot.verdict));
    const byStage = {} as Record<IcmStage, StageFigures>;
    for (const stage of ICM_STAGES) {
      const ofStage = d.spots.filter((spot) => spot.stage === stage);
      const lost = ofStage.filter((spot) => isIcmMistake(spot.verdict));
      byStage[stage] = {
        spots: ofStage.length,
        mistakes: lost.length,
        ev_loss_usd: lost.reduce((sum, spot) => sum + spot.ev_loss_usd, 0),
      };
    }
    return {
      spots: Math.max(d.summary.spots, d.spots.length),
      mistakes: mistakes.length,
      chip: of("mistake"),
      icmOnly: of("icm_mistake"),
      tooTight: of("too_tight"),
      close: of("marginal"),
      lostUsd: mistakes.reduce((sum, spot) => sum + spot.ev_loss_usd, 0),
      byStage,
    };
  }
  const s = d.summary;
  return {
    spots: s.spots,
    mistakes: s.mistakes + s.icm_mistakes + s.too_tight,
    chip: s.mistakes,
    icmOnly: s.icm_mistakes,
    tooTight: s.too_tight,
    close: s.marginal,
    lostUsd: s.ev_loss_usd,
    byStage: s.by_stage,
  };
}

/** The costliest mistake; without any, the close spot with the largest risk premium; else none. */
export function topIcmSpot(spots: readonly IcmSpot[]): IcmSpot | null {
  let best: IcmSpot | null = null;
  for (const spot of spots) {
    if (isIcmMistake(spot.verdict) && (best === null || spot.ev_loss_usd > best.ev_loss_usd)) best = spot;
  }
  if (best !== null) return best;
  for (const spot of spots) {
    if (spot.verdict !== "marginal") continue;
    if (best === null || (spot.risk_premium ?? 0) > (best.risk_premium ?? 0)) best = spot;
  }
  return best;
}

export type PayoutCoverage = "no_tournaments" | "no_payouts" | "low" | "ok";

export function payoutCoverage(coverage: IcmCoverage): PayoutCoverage {
  if (coverage.tournaments_total === 0) return "no_tournaments";
  if (coverage.tournaments_with_payouts === 0) return "no_payouts";
  if (coverage.tournaments_with_payouts / coverage.tournaments_total < LOW_COVERAGE) return "low";
  return "ok";
}

export const ICM_FILTERS = ["mistakes", "marginal", "good", "all"] as const;
export type IcmFilter = (typeof ICM_FILTERS)[number];

/** Mistake class 0, close 1, correct (or no verdict) 2. */
function verdictRank(spot: IcmSpot): number {
  if (isIcmMistake(spot.verdict)) return 0;
  return spot.verdict === "marginal" ? 1 : 2;
}

/** Mistakes first, then close spots, then the rest; the costliest first; then the latest first. */
export function orderSpots(spots: readonly IcmSpot[]): IcmSpot[] {
  return [...spots].sort(
    (a, b) =>
      verdictRank(a) - verdictRank(b) ||
      b.ev_loss_usd - a.ev_loss_usd ||
      (a.played_at < b.played_at ? 1 : a.played_at > b.played_at ? -1 : 0),
  );
}

export function matchesFilter(spot: IcmSpot, filter: IcmFilter): boolean {
  switch (filter) {
    case "mistakes":
      return verdictRank(spot) === 0;
    case "marginal":
      return verdictRank(spot) === 1;
    case "good":
      return verdictRank(spot) === 2;
    default:
      return true;
  }
}

/** The spots of a stage (all stages for none). */
export function spotsOfStage(spots: readonly IcmSpot[], stage: IcmStage | null): IcmSpot[] {
  return stage === null ? [...spots] : spots.filter((spot) => spot.stage === stage);
}

export function filterCounts(spots: readonly IcmSpot[]): Record<IcmFilter, number> {
  const counts = { mistakes: 0, marginal: 0, good: 0, all: spots.length };
  for (const spot of spots) {
    const rank = verdictRank(spot);
    if (rank === 0) counts.mistakes += 1;
    else if (rank === 1) counts.marginal += 1;
    else counts.good += 1;
  }
  return counts;
}

/** The list opens on the mistakes when there are any, else on every spot. */
export function firstFilter(spots: readonly IcmSpot[]): IcmFilter {
  return spots.some((spot) => isIcmMistake(spot.verdict)) ? "mistakes" : "all";
}
