// The lead card of the ICM screen: how many spots and mistakes, what they
// cost, the payout coverage, and the costliest spot.

import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { formatUsd } from "../../widgets/icm";
import { payoutCoverage, topIcmSpot, type IcmAnswer, type LeadNumbers } from "./icmAnswer";
import { ResultsButton } from "./ResultsButton";
import { TopSpot } from "./TopSpot";

export function IcmLead({ d, lead }: { d: IcmAnswer; lead: LeadNumbers }) {
  const { t, locale } = useI18n();
  const top = topIcmSpot(d.spots);
  const lowCoverage = payoutCoverage(d.coverage) === "low";
  const split = [
    lead.chip > 0 ? t("icm.split.chip", { n: lead.chip }) : null,
    lead.icmOnly > 0 ? t("icm.split.icm", { n: lead.icmOnly }) : null,
    lead.tooTight > 0 ? t("icm.split.tight", { n: lead.tooTight }) : null,
    lead.close > 0 ? t("icm.lead_marginal", { n: lead.close }) : null,
  ].filter((part): part is string => part !== null);
  const mistakes = lead.mistakes > 0;
  return (
    <section
      className={classNames("card lead-card icm-lead", mistakes ? "bad" : "good")}
      aria-labelledby="icm-lead-label"
    >
      <div className="icm-lead-main">
        <div id="icm-lead-label" className="icm-eyebrow">
          {t("icm.lead_label")}
        </div>
        <p className="icm-lead-text">
          {t("icm.lead_spots", { n: lead.spots })}
          {mistakes ? (
            <>
              {"; "}
              <strong>{t("icm.lead_mistakes", { m: lead.mistakes, usd: formatUsd(locale, lead.lostUsd) })}</strong>
            </>
          ) : (
            "."
          )}
        </p>
        {!mistakes && <p className="icm-lead-clean">{t("icm.lead_clean")}</p>}
        {split.length > 0 && <p className="muted">{split.join(" · ")}</p>}
        {lowCoverage && (
          <div className="icm-cov-low">
            <p>{t("icm.cov_low", { n: d.coverage.tournaments_with_payouts, total: d.coverage.tournaments_total })}</p>
            <ResultsButton />
            <p className="faint">{t("icm.cov_after")}</p>
          </div>
        )}
      </div>
      {top !== null && <TopSpot spot={top} />}
    </section>
  );
}
