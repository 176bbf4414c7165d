// The leaks on target, with a warning where the recent hands went worse.

import { CircleCheck, TriangleAlert } from "lucide-react";
import { leakBoundText, leakValueText, stackBandOf } from "../../analysis/summary";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import type { PairedLeak } from "./reports";
import { TrendTag } from "./TrendTag";

export function GoodList({ leaks }: { leaks: readonly PairedLeak[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  return (
    <section className="card rp-good" aria-labelledby="rp-good-title">
      <h2 id="rp-good-title" className="card-title">
        {t("rp.ck.good")}
      </h2>
      {leaks.length === 0 ? (
        <p className="muted">{t("rp.ck.good_none")}</p>
      ) : (
        <ul className="rp-good-list">
          {leaks.map((paired) => {
            const { leak } = paired;
            const band = stackBandOf(leak);
            const worse = paired.trend === "worse";
            const Icon = worse ? TriangleAlert : CircleCheck;
            return (
              <li key={`${leak.key}|${leak.scope ?? ""}`} className="rp-good-item">
                <Icon size={15} className={worse ? "rp-icon-warn" : "rp-icon-good"} aria-hidden="true" />
                <div>
                  <div className="rp-good-head">
                    <span className="rp-good-label">{leak.label ?? leak.key}</span>
                    <span className="num">{leakValueText(leak, leak.value, format)}</span>
                  </div>
                  <div className="faint rp-good-band">
                    {leakBoundText(leak, leak.low, format)}–{leakBoundText(leak, leak.high, format)}
                    {band !== null && ` · ${t("an.stack_band", { lo: band[0], hi: band[1] })}`}
                  </div>
                  {worse && <TrendTag paired={paired} />}
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
