// A mean in BB per decision, as a signed figure and as a bar with its
// confidence range.

import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../format";
import { ciGeometry, type ApStats } from "./apModel";

function finite(v: unknown): v is number {
  return typeof v === "number" && Number.isFinite(v);
}

export function ApMean({ s, digits = 2 }: { s: ApStats; digits?: number }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const mean = s.mean;
  const sign = finite(mean) && Math.abs(mean) >= 1e-9 ? (mean > 0 ? "pos" : "neg") : null;
  const title =
    finite(s.ci_lo) && finite(s.ci_hi)
      ? t("ap.ci_title", { mean: format.signed(mean, 2), lo: format.signed(s.ci_lo, 2), hi: format.signed(s.ci_hi, 2) })
      : undefined;
  return (
    <span className={classNames("num ap-mean", sign)} title={title}>
      {format.signed(mean, digits)}
    </span>
  );
}

export function ApCiBar({ s, scale }: { s: ApStats; scale: number }) {
  const { bar, whisker } = ciGeometry(s, scale);
  return (
    <div className="ap-ci" aria-hidden="true">
      <div className="ap-ci-zero" />
      {bar !== null && (
        <div className={classNames("ap-ci-bar", bar.sign)} style={{ left: `${bar.left}%`, width: `${bar.width}%` }} />
      )}
      {whisker !== null && (
        <div className="ap-ci-whisker" style={{ left: `${whisker.left}%`, width: `${whisker.width}%` }} />
      )}
    </div>
  );
}
