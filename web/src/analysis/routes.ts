// The routes of `analysis.get` and `analysis.post` that the screens use.
// Hand ids and chart ids are URL-encoded into their routes; opponent ids
// are decimal digits and go as they are.

/** Fixed GET routes. */
export const ANALYSIS_GET_ROUTES = [
  "meta",
  "summary",
  "hands",
  "hand_ids",
  "action_profit/matrix",
  "action_profit/summary",
  "action_profit/occurrences",
  "icm",
  "players",
  "range",
  "range_charts",
  "reports",
  "tournaments",
] as const;

export type AnalysisGetRoute = (typeof ANALYSIS_GET_ROUTES)[number];

/** GET routes that screens ask without the filters and the hero. */
export const UNSCOPED_ROUTES: readonly string[] = ["meta", "players"];

/** One hand, with seats, actions, boards, review and ICM. */
export function handRoute(handId: string): string {
  return `hand/${encodeURIComponent(handId)}`;
}

/** POST {tags, note}: the user's review of a hand. */
export function handReviewRoute(handId: string): string {
  return `${handRoute(handId)}/review`;
}

/** The Action Profit decisions of one hand. */
export function actionProfitHandRoute(handId: string): string {
  return `action_profit/hand/${encodeURIComponent(handId)}`;
}

/** One opponent. */
export function playerRoute(playerId: string | number): string {
  return `player/${playerId}`;
}

/** The automatic profile of an opponent. */
export function playerProfileRoute(playerId: string | number): string {
  return `${playerRoute(playerId)}/profile`;
}

/** POST {tags, notes}: the user's note on an opponent. */
export function playerNoteRoute(playerId: string | number): string {
  return `${playerRoute(playerId)}/note`;
}

/** The comparison with one reference range chart. */
export function rangeCompareRoute(chartId: string): string {
  return `range_compare/${encodeURIComponent(chartId)}`;
}
