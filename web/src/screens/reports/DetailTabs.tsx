// The hero analysis's detail tabs: the preflop matrix, play against opens,
// results by group, postflop by position and the costliest hand classes.
// Each tab is a view of its own.

import { useState } from "react";
import type { SummaryAnswer } from "../../analysis/summary";
import { useRouteQuery } from "../../navigation";
import { useI18n } from "../../i18n";
import { SegmentedChoice } from "../../widgets";
import type { ReportsAnswer } from "./reports";
import { PostflopTable } from "./PostflopTable";
import { PreflopMatrix } from "./PreflopMatrix";
import { ResultsTable } from "./ResultsTable";
import { VsOpenMatrix } from "./VsOpenMatrix";
import { WorstHands } from "./WorstHands";

const DETAIL_TABS = ["preflop", "vs_open", "results", "postflop", "classes"] as const;
type DetailTab = (typeof DETAIL_TABS)[number];

export function DetailTabs({ reports, summary }: { reports: ReportsAnswer; summary: SummaryAnswer }) {
  const { t } = useI18n();
  const query = useRouteQuery();
  // A results grouping kept in the route (a reload, a link) opens the results tab.
  const [tab, setTab] = useState<DetailTab>(() => (query.rtab ? "results" : "preflop"));
  return (
    <section className="card rp-details" aria-labelledby="rp-details-title">
      <div className="rp-details-head">
        <div>
          <h2 id="rp-details-title" className="card-title">
            {t("rp.details")}
          </h2>
          <p className="card-sub muted">{t("rp.details_sub")}</p>
        </div>
        <SegmentedChoice
          value={tab}
          label={t("rp.details")}
          options={DETAIL_TABS.map((value) => ({ value, label: t(`rp.tab.${value}`) }))}
          onChange={setTab}
        />
      </div>
      <div className="rp-detail-body">
        {tab === "preflop" && <PreflopMatrix matrix={reports.matrix ?? []} />}
        {tab === "vs_open" && <VsOpenMatrix cells={reports.vs_open ?? []} />}
        {tab === "results" && <ResultsTable reports={reports} summary={summary} />}
        {tab === "postflop" && <PostflopTable reports={reports} />}
        {tab === "classes" && <WorstHands reports={reports} />}
      </div>
    </section>
  );
}
