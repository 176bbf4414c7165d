// The hero analysis: a check-up of every leak with its recent trend, where
// the player wins and loses preflop, and the detail tables.

import "./reports.css";
import { FilterMenu, analysisGate, anyLoading, useAnalysis, useScopeLabel } from "../../analysis";
import { useRecentSummary, type MetaAnswer, type SummaryAnswer } from "../../analysis/summary";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { CheckupCard } from "./CheckupCard";
import { FewList } from "./FewList";
import { FixList } from "./FixList";
import { GoodList } from "./GoodList";
import { SpotsCard } from "./SpotsCard";
import { DetailTabs } from "./DetailTabs";
import { sortLeaks, type ReportsAnswer } from "./reports";

export function ReportsPage() {
  const { t } = useI18n();
  const scope = useScopeLabel();
  const meta = useAnalysis<MetaAnswer>("meta", {}, { scoped: false });
  const reports = useAnalysis<ReportsAnswer>("reports");
  const summary = useAnalysis<SummaryAnswer>("summary");
  const recent = useRecentSummary(meta.data);
  const header = <PageHeader title={t("rp.title")} subtitle={t("rp.subtitle", { scope })} actions={<FilterMenu />} />;

  const gate = analysisGate([reports, summary]);
  if (gate !== null || reports.data === null || summary.data === null) {
    return (
      <div className="an-page rp-page">
        {header}
        {gate}
      </div>
    );
  }
  const data = summary.data;
  const busy = anyLoading([reports, summary]) || (recent.from !== null && recent.result.loading);
  if (!((Number(data.hands) || 0) > 0)) {
    return (
      <div className={classNames("an-page rp-page", busy && "is-busy")}>
        {header}
        <p className="card muted">{t("an.empty")}</p>
      </div>
    );
  }
  const recentData = recent.from !== null && recent.result.error === null ? recent.result.data : null;
  const sorted = sortLeaks(data.leaks, recentData?.leaks ?? null);
  return (
    <div className={classNames("an-page rp-page", busy && "is-busy")} aria-busy={busy}>
      {header}
      <CheckupCard sorted={sorted} summary={data} recentFrom={recentData === null ? null : recent.from} />
      <div className="rp-lists">
        <FixList leaks={sorted.fix} withRecent={recentData !== null} />
        <div className="rp-side">
          <GoodList leaks={sorted.good} />
          <FewList leaks={sorted.few} />
        </div>
      </div>
      <SpotsCard matrix={reports.data.matrix} />
      <DetailTabs reports={reports.data} summary={data} />
    </div>
  );
}
