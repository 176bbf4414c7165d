// The costliest ICM spot, drawn large in the lead card.

import { navigateToItem } from "../../navigation";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import {
  HandVsRange,
  IcmAdvice,
  IcmBar,
  PlayersLeft,
  StageChip,
  VerdictPill,
  equityBar,
  formatUsd,
  type IcmSpot,
} from "../../widgets/icm";
import { playedText } from "./playedText";

export function TopSpot({ spot }: { spot: IcmSpot }) {
  const i18n = useI18n();
  const { t, locale } = i18n;
  const { int, one } = useNumberFormat();
  const bar = equityBar(spot);
  return (
    <div className="icm-top" aria-labelledby="icm-top-title">
      <div className="icm-top-head">
        <h3 id="icm-top-title" className="icm-eyebrow">
          {t("icm.top")}
        </h3>
        <VerdictPill spot={spot} />
      </div>
      <div className="icm-top-hand">
        <HandVsRange spot={spot} />
      </div>
      <div className="icm-top-facts">
        <StageChip spot={spot} />
        {spot.stage !== null && <span>{t(`icm.stage.${spot.stage}`)}</span>}
        <PlayersLeft spot={spot} />
        {spot.action !== null && <span>{t(`icm.action.${spot.action}`)}</span>}
        {spot.eff_stack_bb !== null && <span className="muted">{t("icm.eff_bb", { v: one(spot.eff_stack_bb) })}</span>}
      </div>
      <IcmBar spot={spot} size="lg" />
      <p className="icm-top-need">
        {t("icm.top_need", { icm: int(bar.icm), chip: int(bar.chip), eq: int(bar.equity) })}
        {spot.ev_loss_usd > 0 && (
          <>
            {" · "}
            <span className="icm-loss">{t("icm.top_loss", { usd: formatUsd(locale, spot.ev_loss_usd) })}</span>
          </>
        )}
      </p>
      <IcmAdvice spot={spot} />
      <div className="icm-top-foot">
        <button type="button" className="btn primary" onClick={() => navigateToItem("hands", spot.hand_id)}>
          {t("icm.review")}
        </button>
        <span className="faint">
          {[playedText(i18n, spot), spot.tournament].filter((part) => part !== "").join(" · ")}
        </span>
      </div>
    </div>
  );
}
