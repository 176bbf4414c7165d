// Helpers that more than one analysis screen needs: the leak to work on
// first and the action mix of a range cell as one line.

import type { I18n } from "../i18n";

/** A leak of the summary: its status and weight (the rest belongs to the screens). */
export interface LeakLike {
  status?: string;
  severity?: number | null;
  n?: number | null;
  [key: string]: unknown;
}

/** Of the leaks that are too high or too low, the most severe; on equal severity the one with more hands. */
export function topLeak<T extends LeakLike>(leaks: readonly T[] | null | undefined): T | null {
  let best: T | null = null;
  for (const leak of leaks ?? []) {
    if (leak.status !== "high" && leak.status !== "low") continue;
    if (best === null) {
      best = leak;
      continue;
    }
    const severity = Number(leak.severity) || 0;
    const bestSeverity = Number(best.severity) || 0;
    if (severity > bestSeverity || (severity === bestSeverity && (Number(leak.n) || 0) > (Number(best.n) || 0))) {
      best = leak;
    }
  }
  return best;
}

/** Counts of one range cell: raise, call, check, fold, all-in and the number of decisions. */
export interface ActionCell {
  r?: number;
  c?: number;
  x?: number;
  f?: number;
  allin?: number;
  n?: number;
  [key: string]: unknown;
}

/** The cell member of each action, in the order bars and mixes show them. */
export const ACTION_KEYS: ReadonlyArray<readonly ["r" | "c" | "x" | "f", string]> = [
  ["r", "raise"],
  ["c", "call"],
  ["x", "check"],
  ["f", "fold"],
];

/**
 * "Raise 62% · Call 20% · … · n=40": each action with a count above 0 and
 * its share of n through `format`, then all-in when above 0, then n.
 */
export function actionMix(cell: ActionCell, format: (share: number) => string, t: I18n["t"]): string {
  const n = Number(cell.n) || 0;
  const share = (count: number) => (n > 0 ? (count / n) * 100 : 0);
  const parts: string[] = [];
  for (const [field, action] of ACTION_KEYS) {
    const count = Number(cell[field]) || 0;
    if (count > 0) parts.push(`${t(`rp.act.${action}`)} ${format(share(count))}%`);
  }
  const allin = Number(cell.allin) || 0;
  if (allin > 0) parts.push(`${t("rp.act.allin")} ${format(share(allin))}%`);
  parts.push(`n=${n}`);
  return parts.join(" · ");
}
