// The tournaments screen: every entry of the analysis with its buy-in,
// finish and profit, the profit per buy-in level, the profit curve and a
// searchable, sortable list that opens an entry's hands.

import "./tournaments.css";
import { FilterMenu, analysisGate, useAnalysis, useScopeLabel } from "../../analysis";
import { classNames, PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import { BuyinBreakdownCard } from "./BuyinBreakdownCard";
import { EntriesCard } from "./EntriesCard";
import { ProfitCurveCard } from "./ProfitCurveCard";
import { TotalsStrip } from "./TotalsStrip";
import { normalizeEntries } from "./tournaments";

export function TournamentsPage() {
  const { t } = useI18n();
  const scope = useScopeLabel();
  const answer = useAnalysis<unknown>("tournaments");
  const header = <PageHeader title={t("tn.title")} subtitle={t("tn.subtitle", { scope })} actions={<FilterMenu />} />;
  const gate = analysisGate([answer]);
  let body;
  if (gate !== null) body = gate;
  else {
    const entries = normalizeEntries(answer.data);
    body =
      entries.length === 0 ? (
        <p className="card muted">{t("tn.empty")}</p>
      ) : (
        <>
          <BuyinBreakdownCard entries={entries} />
          <TotalsStrip entries={entries} />
          <ProfitCurveCard entries={entries} />
          <EntriesCard entries={entries} />
        </>
      );
  }
  const busy = answer.loading && answer.data !== null;
  return (
    <div className={classNames("an-page tn-page", busy && "is-busy")} aria-busy={busy}>
      {header}
      {body}
    </div>
  );
}
