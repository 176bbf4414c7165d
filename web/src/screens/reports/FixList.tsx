// The leaks to fix, furthest off first, each with its track, trend, advice
// and hands.

import { leakBoundText, leakHandsQuery, leakUnit, leakValueText, stackBandOf } from "../../analysis/summary";
import { routeHref } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import { leakDistance, type PairedLeak } from "./reports";
import { statusTone } from "./leakTone";
import { LeakTrack } from "./LeakTrack";
import { TrendTag } from "./TrendTag";

export function FixList({ leaks, withRecent }: { leaks: readonly PairedLeak[]; withRecent: boolean }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  return (
    <section className="card rp-fix" aria-labelledby="rp-fix-title">
      <h2 id="rp-fix-title" className="card-title">
        {t("rp.ck.fix")}
      </h2>
      <p className="card-sub muted">{t("rp.ck.fix_sub")}</p>
      {leaks.length === 0 ? (
        <p className="muted">{t("rp.ck.fix_none")}</p>
      ) : (
        <>
          <ol className="rp-fix-list">
            {leaks.map((paired, index) => {
              const { leak } = paired;
              const band = stackBandOf(leak);
              const query = leakHandsQuery(leak);
              const distance = leakDistance(leak);
              return (
                <li key={`${leak.key}|${leak.scope ?? ""}`} className="rp-fix-item">
                  <span className="rp-fix-n num">{index + 1}</span>
                  <div className="rp-fix-body">
                    <div className="rp-fix-head">
                      <span className="rp-fix-label">{leak.label ?? leak.key}</span>
                      <span className={classNames("pill small", statusTone(leak.status))}>
                        {t(`rp.leak.${leak.status}`)}
                      </span>
                      <span className="rp-fix-value num">{leakValueText(leak, leak.value, format)}</span>
                    </div>
                    <LeakTrack leak={leak} recent={paired.recent} />
                    <div className="rp-fix-meta muted">
                      <span>
                        {t("rp.ck.gap", {
                          gap: leakBoundText(leak, distance, format),
                          lo: leakBoundText(leak, leak.low, format),
                          hi: leakBoundText(leak, leak.high, format),
                          u: leakUnit(leak),
                        })}
                      </span>
                      {band !== null && <span>{t("an.stack_band", { lo: band[0], hi: band[1] })}</span>}
                      <span>{t("an.n", { n: leak.n ?? 0 })}</span>
                      <TrendTag paired={paired} />
                    </div>
                    {leak.advice && <p className="rp-advice">{leak.advice}</p>}
                    {query !== null && (
                      <a className="link" href={routeHref("hands", query)}>
                        {t("rp.ck.review_hands", { n: leak.review_n ?? leak.n ?? 0 })}
                      </a>
                    )}
                  </div>
                </li>
              );
            })}
          </ol>
          {withRecent && <p className="faint rp-legend">{t("rp.ck.legend")}</p>}
        </>
      )}
    </section>
  );
}
