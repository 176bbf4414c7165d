// The equity bar of an ICM spot (the hero's equity against the chip and ICM
// needs), its legend, and the equity in words.

import "./icm-spot.css";
import { useI18n } from "../../i18n";
import { MISSING, useNumberFormat } from "../format";
import { classNames } from "../../design";
import { equityBar, icmBarLayout, type BarLabel, type IcmSpot } from "./icmSpot";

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
