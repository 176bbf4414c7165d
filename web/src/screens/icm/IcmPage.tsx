// The ICM screen: the hero's heads-up push/fold decisions at the bubble, in
// the money and at the final table, judged against the opponent's range.

import "./icm.css";
import { useState } from "react";
import { FilterMenu, analysisGate, useAnalysis, useScopeLabel } from "../../analysis";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import type { IcmStage } from "../../widgets/icm";
import { EmptyBox, UnavailableBox } from "./IcmEmptyBox";
import { IcmLead } from "./IcmLead";
import { NOT_FOUND_CODES, icmLeadNumbers, normalizeIcmAnswer, payoutCoverage, type IcmAnswer } from "./icmAnswer";
import { ResultsButton } from "./ResultsButton";
import { SpotList } from "./SpotList";
import { StageTiles } from "./StageTiles";

function IcmContent({ d }: { d: IcmAnswer }) {
  const { t } = useI18n();
  const [stage, setStage] = useState<IcmStage | null>(null);
  const coverage = payoutCoverage(d.coverage);
  if (coverage === "no_tournaments") return <p className="card muted">{t("icm.no_tournaments")}</p>;
  if (coverage === "no_payouts") {
    return (
      <EmptyBox title={t("icm.no_payouts_title")} body={t("icm.no_payouts_body")}>
        <ResultsButton primary />
      </EmptyBox>
    );
  }
  if (d.spots.length === 0 && d.summary.spots === 0) {
    return (
      <EmptyBox
        title={t("icm.no_spots_title")}
        body={t("icm.no_spots_body", { t: d.coverage.tournaments_with_payouts, itm: d.coverage.entries_itm })}
      >
        {coverage === "low" && <ResultsButton />}
      </EmptyBox>
    );
  }
  const lead = icmLeadNumbers(d);
  return (
    <div className="icm-content">
      <IcmLead d={d} lead={lead} />
      <StageTiles lead={lead} stage={stage} onStage={setStage} />
      <SpotList d={d} stage={stage} onStage={setStage} />
    </div>
  );
}

export function IcmPage() {
  const { t } = useI18n();
  const scope = useScopeLabel();
  const answer = useAnalysis<unknown>("icm");
  const header = <PageHeader title={t("icm.title")} subtitle={t("icm.subtitle", { scope })} actions={<FilterMenu />} />;
  let body;
  if (answer.error !== null && answer.unanalysed === null && NOT_FOUND_CODES.has(answer.error)) {
    body = <UnavailableBox />;
  } else {
    const gate = analysisGate([answer]);
    if (gate !== null) body = gate;
    else {
      const d = normalizeIcmAnswer(answer.data);
      body = d === null ? <UnavailableBox /> : <IcmContent d={d} />;
    }
  }
  const busy = answer.loading && answer.data !== null;
  return (
    <div className={classNames("an-page icm-page", busy && "is-busy")} aria-busy={busy}>
      {header}
      {body}
    </div>
  );
}
