// Bars: a value against a scale (with the pool's value beside it), a bar
// from the centre for signed values, and the action mix of a range cell.

import { useI18n } from "../i18n";
import { useNumberFormat, type MaybeNumber } from "./format";
import { ACTION_KEYS, actionMix, type ActionCell } from "./mixes";

function clamp(v: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, v));
}

/** Width in percent of a value's bar: at least 1.5 so that 0 still shows, at most 100. */
export function compareWidth(value: MaybeNumber, max: number = 100): number {
  const v = typeof value === "number" && Number.isFinite(value) ? value : 0;
  const ratio = max > 0 ? (v / max) * 100 : 0;
  return clamp(Number.isFinite(ratio) ? ratio : 0, 1.5, 100);
}

export interface CompareBarProps {
  value: MaybeNumber;
  /** The pool's value, drawn as a second bar when given. */
  pool?: MaybeNumber;
  max?: number;
  tone?: string;
}

export function CompareBar({ value, pool, max = 100, tone }: CompareBarProps) {
  const hasPool = typeof pool === "number" && Number.isFinite(pool);
  return (
    <div className="compare-bar" aria-hidden="true">
      <div className="compare-track">
        <div
          className={tone ? `compare-fill ${tone}` : "compare-fill"}
          style={{ width: `${compareWidth(value, max)}%` }}
        />
      </div>
      {hasPool && (
        <div className="compare-track pool">
          <div className="compare-fill pool" style={{ width: `${compareWidth(pool, max)}%` }} />
        </div>
      )}
    </div>
  );
}

/** Width in percent (of the whole bar) of a signed value drawn from the centre, at most 50. */
export function divergingWidth(v: MaybeNumber, max: MaybeNumber): number {
  if (typeof v !== "number" || typeof max !== "number" || !Number.isFinite(v) || !(max > 0)) return 0;
  return Math.min(50, (Math.abs(v) / max) * 50);
}

export function DivergingBar({ v, max }: { v: MaybeNumber; max: MaybeNumber }) {
  const width = divergingWidth(v, max);
  const negative = typeof v === "number" && v < 0;
  return (
    <div className="diverging-bar" aria-hidden="true">
      <div
        className={negative ? "diverging-fill neg" : "diverging-fill pos"}
        style={{ left: negative ? `${50 - width}%` : "50%", width: `${width}%` }}
      />
    </div>
  );
}

/** Shares in percent of a cell's raise, call, check and fold counts above 0, in that order. */
export function actionSegments(cell: ActionCell): Array<{ action: string; share: number }> {
  const n = Number(cell.n) || 0;
  return ACTION_KEYS.filter(([field]) => (Number(cell[field]) || 0) > 0).map(([field, action]) => ({
    action,
    share: n > 0 ? ((Number(cell[field]) || 0) / n) * 100 : 0,
  }));
}

export function ActionBar({ cell }: { cell: ActionCell }) {
  const { t } = useI18n();
  const { one } = useNumberFormat();
  return (
    <div className="action-bar" role="img" aria-label={actionMix(cell, one, t)}>
      {actionSegments(cell).map(({ action, share }) => (
        <span key={action} className={`act-${action}`} style={{ width: `${share}%` }} />
      ))}
    </div>
  );
}

export function ActionLegend({ check = true }: { check?: boolean }) {
  const { t } = useI18n();
  const actions = check ? ["raise", "call", "check", "fold"] : ["raise", "call", "fold"];
  return (
    <div className="action-legend">
      {actions.map((action) => (
        <span key={action} className="legend-item">
          <span className={`swatch act-${action}`} aria-hidden="true" />
          {t(`rp.act.${action}`)}
        </span>
      ))}
    </div>
  );
}
