// The state of the Action Profit analysis: a banner while it is not built or
// partly built, and which decisions it covers.

import { AlertTriangle, Info } from "lucide-react";
import { Banner } from "../../design";
import { useI18n } from "../../i18n";
import type { ApSummaryAnswer } from "./types";

export function ApStatus({ status }: { status: ApSummaryAnswer["status"] }) {
  const { t } = useI18n();
  if (!status) return null;
  const coverage = status.coverage ?? {};
  const reasons = Object.entries(coverage.reasons ?? {});
  const line =
    t("ap.coverage", {
      valid: coverage.valid ?? 0,
      excluded: coverage.excluded ?? 0,
      none: coverage.no_decisions ?? 0,
    }) +
    (reasons.length > 0
      ? ` · ${t("ap.coverage_reasons", { list: reasons.map(([code, count]) => `${t(`ap.reason.${code}`)} ${count}`).join(", ") })}`
      : "");
  return (
    <div className="ap-status">
      {status.state === "not_built" && (
        <Banner tone="warn" icon={<AlertTriangle size={16} />}>
          {t("ap.state.not_built")}
        </Banner>
      )}
      {status.state === "partial" && (
        <Banner tone="accent" icon={<Info size={16} />}>
          {t("ap.state.partial", { n: coverage.not_built ?? 0 })}
        </Banner>
      )}
      <p className="muted ap-coverage">{line}</p>
    </div>
  );
}
