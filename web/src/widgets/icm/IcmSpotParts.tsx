// The pieces of an ICM spot that the ICM screen and the hand page share:
// the equity bar, the stage chip, players left, the verdict pill, the hand
// against the opponent's range, and the advice for next time.

import "./icm-spot.css";
import { useI18n } from "../../i18n";
import { InlineCards } from "../cards";
import { MISSING, useNumberFormat } from "../format";
import { classNames } from "../../design";
import { equityBar, icmBarLayout, nextTimeKey, verdictTone, type BarLabel, type IcmSpot } from "./icmSpot";

function labelStyle(label: BarLabel) {
  if (label.anchor === "end") return { right: `${100 - label.at}%` };
  if (label.anchor === "start") return { left: `${label.at}%` };
  return { left: `${label.at}%`, transform: "translateX(-50%)" };
}

export interface IcmBarProps {
  spot: IcmSpot;
  size?: "sm" | "lg";
}

/** A 0 … 100 % track: the premium band between the needs, the equity fill and ticks at both needs. */
export function IcmBar({ spot, size = "sm" }: IcmBarProps) {
  const { t } = useI18n();
  const { int } = useNumberFormat();
  const bar = equityBar(spot);
  const layout = icmBarLayout(bar);
  const premium = bar.chip !== null && bar.icm !== null && bar.icm > bar.chip;
  return (
    <div
      className={classNames("icm-bar", size, bar.tone)}
      role="img"
      aria-label={t("icm.bar.aria", { eq: int(bar.equity), chip: int(bar.chip), icm: int(bar.icm) })}
    >
      {size === "lg" && (
        <div className="icm-bar-labels above" aria-hidden="true">
          {layout.chip !== null && (
            <span className="icm-bar-label need-chip" style={labelStyle(layout.chip)}>
              {t("icm.bar.chip", { v: int(bar.chip) })}
            </span>
          )}
          {layout.icm !== null && (
            <span className="icm-bar-label need-icm" style={labelStyle(layout.icm)}>
              {t("icm.bar.icm", { v: int(bar.icm) })}
            </span>
          )}
        </div>
      )}
      <div className="icm-track">
        {premium && (
          <span
            className="icm-premium"
            style={{ left: `${bar.chip}%`, width: `${(bar.icm ?? 0) - (bar.chip ?? 0)}%` }}
          />
        )}
        {bar.equity !== null && <span className="icm-fill" style={{ width: `${bar.equity}%` }} />}
        {bar.chip !== null && <span className="icm-tick need-chip" style={{ left: `${bar.chip}%` }} />}
        {bar.icm !== null && <span className="icm-tick need-icm" style={{ left: `${bar.icm}%` }} />}
      </div>
      {size === "lg" && layout.you !== null && (
        <div className="icm-bar-labels below" aria-hidden="true">
          <span className="icm-bar-label you" style={labelStyle(layout.you)}>
            {t("icm.bar.you", { v: int(bar.equity) })}
          </span>
        </div>
      )}
    </div>
  );
}

/** The equity as a whole per cent against the ICM need, and how far short it falls. */
export function EquityText({ spot }: { spot: IcmSpot }) {
  const { t } = useI18n();
  const { int, one } = useNumberFormat();
  const bar = equityBar(spot);
  return (
    <span className="icm-eq-text">
      <span className={classNames("icm-eq", bar.tone)}>{bar.equity === null ? MISSING : `${int(bar.equity)}%`}</span>
      {" / "}
      {bar.icm === null ? MISSING : `${int(bar.icm)}%`}
      {bar.gap !== null && (
        <span className={classNames("icm-gap", bar.gap > 0 ? "short" : "enough")}>
          {" "}
          {bar.gap > 0 ? t("icm.short", { v: one(bar.gap) }) : t("icm.enough")}
        </span>
      )}
    </span>
  );
}

/** The legend of the equity bar. */
export function IcmBarLegend() {
  const { t } = useI18n();
  return (
    <div className="icm-legend">
      <span className="legend-item">
        <span className="swatch icm-you" aria-hidden="true" />
        {t("icm.bar.legend_you")}
      </span>
      <span className="legend-item">
        <span className="swatch icm-chip" aria-hidden="true" />
        {t("icm.bar.legend_chip")}
      </span>
      <span className="legend-item">
        <span className="swatch icm-icm" aria-hidden="true" />
        {t("icm.bar.legend_icm")}
      </span>
    </div>
  );
}

export function StageChip({ spot }: { spot: Pick<IcmSpot, "stage" | "players_left_exact"> }) {
  const { t } = useI18n();
  if (spot.stage === null) return <span className="faint">{MISSING}</span>;
  const exact = spot.players_left_exact;
  return (
    <span
      className={classNames("icm-stage", spot.stage)}
      title={exact ? t(`icm.stage.${spot.stage}`) : t("icm.approx")}
    >
      {t(`icm.stage_short.${spot.stage}`)}
      {!exact && " ≈"}
    </span>
  );
}

/** "12 left" or "≈12 left · 9 paid"; nothing without a count. */
export function playersLeftText(
  spot: Pick<IcmSpot, "players_left" | "players_left_exact" | "paid">,
  t: ReturnType<typeof useI18n>["t"],
  int: (v: number) => string,
): string | null {
  if (spot.players_left === null) return null;
  const n = `${spot.players_left_exact ? "" : "≈"}${int(spot.players_left)}`;
  return spot.paid === null ? t("icm.left", { n }) : t("icm.left_paid", { n, paid: int(spot.paid) });
}

export function PlayersLeft({ spot }: { spot: IcmSpot }) {
  const { t } = useI18n();
  const { int } = useNumberFormat();
  const text = playersLeftText(spot, t, int);
  return text === null ? null : <span className="icm-left muted">{text}</span>;
}

export function VerdictPill({ spot }: { spot: Pick<IcmSpot, "verdict"> }) {
  const { t } = useI18n();
  if (spot.verdict === null) return <span className="pill neutral">{MISSING}</span>;
  return <span className={classNames("pill", verdictTone(spot.verdict))}>{t(`icm.verdict.${spot.verdict}`)}</span>;
}

/** The hero's cards against the opponent's range (or his cards when no range is known). */
export function HandVsRange({ spot }: { spot: IcmSpot }) {
  const { t } = useI18n();
  const { one } = useNumberFormat();
  const hasRange = spot.range_pct !== null;
  return (
    <span className="icm-vs">
      <span className="icm-vs-part">
        <InlineCards cards={spot.hero_cards} />
        <span className="muted">{t("icm.vs")}</span>
      </span>
      <span className="icm-vs-part">
        {!hasRange ? (
          <InlineCards cards={spot.villain_cards} />
        ) : (
          <>
            <span className="chip icm-range-chip" title={spot.range_text ?? undefined}>
              {t("icm.range_short", { pct: one(spot.range_pct) })}
            </span>
            {spot.villain_cards && (
              <span className="faint icm-shown" title={t("icm.shown_title")}>
                <InlineCards cards={spot.villain_cards} />
              </span>
            )}
          </>
        )}
      </span>
    </span>
  );
}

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
