// The tiles of the ICM stages (bubble, in the money, final table): spots,
// mistakes and losses of each; a tile narrows the list to its stage.

import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { ICM_STAGES, formatUsd, type IcmStage } from "../../widgets/icm";
import type { LeadNumbers } from "./icmAnswer";

export function StageTiles({
  lead,
  stage,
  onStage,
}: {
  lead: LeadNumbers;
  stage: IcmStage | null;
  onStage: (stage: IcmStage | null) => void;
}) {
  const { t, locale } = useI18n();
  return (
    <section className="icm-stages" aria-labelledby="icm-stages-title">
      <h2 id="icm-stages-title" className="sr-only">
        {t("icm.stages")}
      </h2>
      {ICM_STAGES.map((s) => {
        const figures = lead.byStage[s];
        const none = figures.spots === 0;
        return (
          <button
            key={s}
            type="button"
            className={classNames("card icm-tile", s)}
            aria-pressed={stage === s}
            disabled={none}
            onClick={() => onStage(stage === s ? null : s)}
          >
            <span className="icm-tile-name">{t(`icm.stage.${s}`)}</span>
            {none ? (
              <span className="faint">{t("icm.tile_none")}</span>
            ) : (
              <>
                <span className="icm-tile-spots">{t("icm.tile_spots", { count: figures.spots })}</span>
                <span className={classNames("icm-tile-mistakes", figures.mistakes > 0 && "crit")}>
                  {t("icm.tile_mistakes", { n: figures.mistakes })}
                </span>
                {figures.ev_loss_usd > 0 && (
                  <span className="icm-tile-lost">
                    {t("icm.tile_lost", { usd: formatUsd(locale, figures.ev_loss_usd) })}
                  </span>
                )}
              </>
            )}
          </button>
        );
      })}
    </section>
  );
}
