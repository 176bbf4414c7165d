// Today's focus: the leak to work on first with its line and its hands, or
// the biggest lost pots when no leak stands out.

import { CircleCheck } from "lucide-react";
import {
  fixableLeaks,
  leakBoundText,
  leakHandsQuery,
  leakUnit,
  leakValueText,
  stackBandOf,
  type Leak,
} from "../../analysis/summary";
import { navigate, routeHref } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { topLeak, useNumberFormat } from "../../widgets";
import { statusTone } from "./leakTone";

/** The hands list of the biggest lost pots, offered when no leak stands out. */
export const BIGGEST_LOSSES_QUERY = { result: "lost", pot_min: "30", sort: "net", dir: "asc" } as const;

/** The leak's value, target and sample as one line. */
function useLeakLine() {
  const { t } = useI18n();
  const format = useNumberFormat();
  return (leak: Leak) => {
    const parts = [
      t("ov.focus_line", {
        v: leakValueText(leak, leak.value, format),
        lo: leakBoundText(leak, leak.low, format),
        hi: leakBoundText(leak, leak.high, format),
        u: leakUnit(leak),
      }),
    ];
    const band = stackBandOf(leak);
    if (band !== null) parts.push(t("ov.focus_stack", { band: t("an.stack_band", { lo: band[0], hi: band[1] }) }));
    return parts.join(" ");
  };
}

export function LeakFocusCard({ leaks }: { leaks: readonly Leak[] | undefined }) {
  const { t } = useI18n();
  const leakLine = useLeakLine();
  const leak = topLeak(leaks ?? []);
  const checkup = (
    <a className="link" href={routeHref("reports")}>
      {t("ov.full_checkup")}
    </a>
  );
  if (leak === null) {
    return (
      <section className="card lead-card good ov-focus" aria-labelledby="ov-focus-label">
        <div id="ov-focus-label" className="ov-eyebrow">
          {t("ov.focus")}
        </div>
        <h2 className="ov-focus-title">
          <CircleCheck size={18} aria-hidden="true" />
          {t("ov.focus_none_title")}
        </h2>
        <p className="ov-focus-text">{t("ov.focus_none")}</p>
        <div className="ov-focus-actions">
          <button type="button" className="btn primary" onClick={() => navigate("hands", BIGGEST_LOSSES_QUERY)}>
            {t("ov.focus_none_cta")}
          </button>
          {checkup}
        </div>
      </section>
    );
  }
  const tone = statusTone(leak.status);
  const query = leakHandsQuery(leak);
  const others = fixableLeaks(leaks).length - 1;
  return (
    <section className={classNames("card lead-card ov-focus", tone)} aria-labelledby="ov-focus-label">
      <div id="ov-focus-label" className="ov-eyebrow">
        {t("ov.focus")}
      </div>
      <h2 className="ov-focus-title">
        <span>{leak.label ?? leak.key}</span>
        <span className={classNames("pill", tone)}>{t(`ov.leak.${leak.status}`)}</span>
      </h2>
      <p className="ov-focus-text">
        {leakLine(leak)} <span className="faint">{t("ov.focus_n", { n: leak.n ?? 0 })}</span>
      </p>
      {leak.advice && <p className="ov-focus-advice">{leak.advice}</p>}
      <div className="ov-focus-actions">
        {query !== null && (
          <button type="button" className="btn primary" onClick={() => navigate("hands", query)}>
            {t("ov.focus_review", { n: leak.review_n ?? leak.n ?? 0 })}
          </button>
        )}
        {checkup}
        {others > 0 && <span className="muted">{t("ov.focus_more", { n: others })}</span>}
      </div>
    </section>
  );
}
