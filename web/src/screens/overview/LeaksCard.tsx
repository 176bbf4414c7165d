// The top leaks with their targets, advice and hands.

import { ArrowRight } from "lucide-react";
import {
  fixableLeaks,
  leakBoundText,
  leakHandsQuery,
  leakUnit,
  leakValueText,
  stackBandOf,
  type Leak,
} from "../../analysis/summary";
import { routeHref } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import { OVERVIEW_TOP_LEAKS } from "./overview";
import { statusTone } from "./leakTone";

export function LeaksCard({ leaks }: { leaks: readonly Leak[] | undefined }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const shown = fixableLeaks(leaks).slice(0, OVERVIEW_TOP_LEAKS);
  return (
    <section className="card ov-leaks" aria-labelledby="ov-leaks-title">
      <h2 id="ov-leaks-title" className="card-title">
        {t("ov.leaks")}
      </h2>
      <p className="card-sub muted">{t("ov.leaks_sub")}</p>
      {shown.length === 0 ? (
        <p className="muted">{t("ov.leaks_none")}</p>
      ) : (
        <ul className="ov-leak-list">
          {shown.map((leak) => {
            const band = stackBandOf(leak);
            const query = leakHandsQuery(leak);
            const unit = leakUnit(leak);
            return (
              <li key={`${leak.key}|${leak.scope ?? ""}`} className="ov-leak">
                <div className="ov-leak-head">
                  <span className="ov-leak-label">{leak.label ?? leak.key}</span>
                  <span className={classNames("pill small", statusTone(leak.status))}>
                    {t(`ov.leak.${leak.status}`)}
                  </span>
                  <span className="ov-leak-value num">{leakValueText(leak, leak.value, format)}</span>
                </div>
                <div className="ov-leak-meta muted">
                  {[
                    t("ov.leak_target", {
                      lo: leakBoundText(leak, leak.low, format),
                      hi: leakBoundText(leak, leak.high, format) + unit,
                    }),
                    band !== null ? t("an.stack_band", { lo: band[0], hi: band[1] }) : null,
                    t("an.n", { n: leak.n ?? 0 }),
                  ]
                    .filter((part) => part !== null)
                    .join(" · ")}
                </div>
                {leak.advice && <p className="ov-leak-advice">{leak.advice}</p>}
                {query !== null && (
                  <a className="link ov-leak-link" href={routeHref("hands", query)}>
                    {t("ov.see_hands")}
                    <ArrowRight size={13} aria-hidden="true" />
                  </a>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
