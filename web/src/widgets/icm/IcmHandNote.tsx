// The ICM note of a hand page: the spot's stage, the equity against the
// chip and ICM needs, the verdict, the money lost and the advice.

import { Scale } from "lucide-react";
import { routeHref } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { MINUS, useNumberFormat } from "../format";
import { equityBar, formatUsd, verdictTone, type IcmSpot } from "./icmSpot";
import { IcmAdvice } from "./IcmAdvice";
import { IcmBar } from "./IcmBar";
import { PlayersLeft, StageChip, VerdictPill } from "./SpotLabels";

export function IcmHandNote({ spot }: { spot: IcmSpot }) {
  const { t, locale } = useI18n();
  const { int } = useNumberFormat();
  const bar = equityBar(spot);
  const needs = [
    bar.chip === null ? null : t("icm.bar.chip", { v: int(bar.chip) }),
    bar.icm === null ? null : t("icm.bar.icm", { v: int(bar.icm) }),
  ].filter((part): part is string => part !== null);
  return (
    <section className={classNames("card icm-hand-note", verdictTone(spot.verdict))} aria-labelledby="icm-hand-label">
      <div className="icm-hand-head">
        <Scale size={16} aria-hidden="true" />
        <h2 id="icm-hand-label" className="icm-hand-label">
          {t("icm.hand_label")}
        </h2>
        <StageChip spot={spot} />
        <PlayersLeft spot={spot} />
        {spot.action !== null && <span>{t(`icm.action.${spot.action}`)}</span>}
        <VerdictPill spot={spot} />
        {spot.ev_loss_usd > 0 && (
          <span className="icm-loss num">
            {MINUS}
            {formatUsd(locale, spot.ev_loss_usd)}
          </span>
        )}
        <a className="link icm-hand-all" href={routeHref("icm")}>
          {t("icm.hand_all")}
        </a>
      </div>
      <div className="icm-hand-bar">
        <IcmBar spot={spot} size="sm" />
        <span className="icm-hand-needs muted">
          {needs.join(" · ")}
          {bar.equity !== null && (
            <>
              {needs.length > 0 && " · "}
              <span className={classNames("icm-eq", bar.tone)}>{t("icm.bar.you", { v: int(bar.equity) })}</span>
            </>
          )}
        </span>
      </div>
      <IcmAdvice spot={spot} />
    </section>
  );
}
