// The advice of an ICM spot: the opponent's range, the best action and what
// to play next time.

import "./icm-spot.css";
import { useI18n } from "../../i18n";
import { MISSING, useNumberFormat } from "../format";
import { classNames } from "../../design";
import { nextTimeKey, type IcmSpot } from "./icmSpot";

/** The opponent's range, the best action and what to play next time; nothing when neither range nor best action is known. */
export function IcmAdvice({ spot }: { spot: IcmSpot }) {
  const { t } = useI18n();
  const { one, int } = useNumberFormat();
  const hasRange = spot.range_pct !== null || spot.range_text !== null;
  if (!hasRange && spot.best_action === null) return null;
  const next = nextTimeKey(spot);
  const result = spot.actual_result === null ? null : t(`icm.result.${spot.actual_result}`);
  return (
    <div className="icm-advice">
      {hasRange && (
        <p className="icm-advice-range">
          <span>{t(`icm.range.${spot.range_kind ?? "shove"}`, { pct: one(spot.range_pct) })}</span>
          {spot.range_text && <code className="icm-range-text">{spot.range_text}</code>}
          <span className={classNames("pill small", spot.range_player ? "accent" : "neutral")}>
            {t(spot.range_player ? "icm.range.player" : "icm.range.standard")}
          </span>
          {spot.fold_equity !== null && <span className="muted">{t("icm.fold_eq", { v: one(spot.fold_equity) })}</span>}
        </p>
      )}
      <p className="icm-advice-best">
        {spot.best_action !== null && <strong>{t(`icm.best.${spot.best_action}`)}</strong>}{" "}
        <span>
          {next === "icm.next_none"
            ? t("icm.next_none")
            : t(next, { range: spot.threshold_range, pct: one(spot.threshold_pct) })}
        </span>
      </p>
      {(spot.actual_equity !== null || result !== null) && (
        <p className="icm-advice-actual muted">
          {spot.actual_equity !== null
            ? t("icm.actual", { v: int(spot.actual_equity), result: result ?? MISSING })
            : result}
        </p>
      )}
    </div>
  );
}
