// Action Profit: what the hero's (or the pool's) decisions won, by street and
// spot features, as a spot × action matrix, grouped with confidence ranges,
// and one by one with a link into the replayer.

import "./actionprofit.css";
import { RefreshCw } from "lucide-react";
import { useRef } from "react";
import { FilterMenu, analysisGate, clearAnalysisCache, useAnalysis, useScopeLabel } from "../../analysis";
import { PageHeader, classNames, LabelledSelect } from "../../design";
import { useI18n } from "../../i18n";
import { navigate, useRouteQuery } from "../../navigation";
import { Pager, SegmentedChoice, useNumberFormat } from "../../widgets";
import {
  AP_STREETS,
  ApMatrix,
  ApMean,
  streetName,
  type ApMatrixAnswer,
  type ApStreet,
} from "../../widgets/actionprofit";
import { ApFiltersCard } from "./ApFiltersCard";
import { ApGroupsTable } from "./ApGroupsTable";
import { ApOccurrences } from "./ApOccurrences";
import { ApSelectionChips } from "./ApSelectionChips";
import { ApStatus } from "./ApStatus";
import {
  OCCURRENCES_PAGE_SIZE,
  actionProfitQuery,
  apPaged,
  apPatched,
  baseParams,
  cellPatch,
  groupsOfStreet,
  occurrencesParams,
  poolMatrixParams,
  streetPatch,
  summaryParams,
  type OccurrenceSort,
} from "./apQuery";
import type { ApOccurrencesAnswer, ApSummaryAnswer } from "./types";

export function ActionProfitPage() {
  const { t } = useI18n();
  const format = useNumberFormat();
  const scope = useScopeLabel();
  const query = useRouteQuery();
  const state = actionProfitQuery(query);
  const detail = useRef<HTMLElement>(null);
  const set = (patch: Record<string, string>) => navigate("actionprofit", apPatched(query, patch));

  const matrix = useAnalysis<ApMatrixAnswer>("action_profit/matrix", baseParams(state));
  const poolMatrix = useAnalysis<ApMatrixAnswer>(
    state.subject === "hero" ? "action_profit/matrix" : null,
    poolMatrixParams(state),
  );
  const summary = useAnalysis<ApSummaryAnswer>("action_profit/summary", summaryParams(state));
  const occurrences = useAnalysis<ApOccurrencesAnswer>("action_profit/occurrences", occurrencesParams(state));
  const gate = analysisGate([matrix, summary]);
  const total = summary.data?.total;

  const selected =
    state.selection.ap_spot && state.selection.ap_act
      ? { spot: state.selection.ap_spot, act: state.selection.ap_act }
      : null;
  const pick = (spot: string, act: string) => {
    set(cellPatch(state, spot, act));
    detail.current?.scrollIntoView?.({ behavior: "smooth", block: "start" });
  };

  return (
    <div className={classNames("an-page ap-page", (matrix.loading || summary.loading) && !gate && "is-busy")}>
      <PageHeader
        title={t("ap.title")}
        subtitle={t("ap.subtitle", { scope })}
        actions={
          <>
            <button type="button" className="btn" onClick={() => clearAnalysisCache()}>
              <RefreshCw size={14} aria-hidden="true" />
              <span>{t("ap.reload")}</span>
            </button>
            <FilterMenu />
          </>
        }
      />
      {gate ?? (
        <>
          <section className="card ap-top">
            <div className="ap-top-choices">
              <SegmentedChoice
                label={t("ap.subject")}
                value={state.subject}
                options={[
                  { value: "hero", label: t("ap.subject.hero") },
                  { value: "pool", label: t("ap.subject.pool") },
                ]}
                onChange={(subject) => set({ ap_subject: subject === "pool" ? "pool" : "" })}
              />
              <SegmentedChoice
                label={t("ap.street")}
                value={state.street}
                options={AP_STREETS.map((value) => ({ value, label: streetName(value) }))}
                onChange={(street: ApStreet) => set(streetPatch(street))}
              />
            </div>
            <p className="muted ap-explain">{t("ap.explain")}</p>
            <ApStatus status={summary.data?.status} />
          </section>
          <ApFiltersCard state={state} onChange={set} />
          <section className="card ap-matrix-card" aria-labelledby="ap-matrix-title">
            <h2 id="ap-matrix-title" className="card-title">
              {t("ap.matrix.title")}
            </h2>
            <p className="muted">{t("ap.matrix.sub")}</p>
            <ApMatrix
              data={matrix.data}
              pool={state.subject === "hero" ? poolMatrix.data : null}
              selected={selected}
              onPick={({ spot, act }) => pick(spot, act)}
            />
            <p className="muted ap-observational">{t("ap.observational")}</p>
          </section>
          <section className="card ap-detail" ref={detail} aria-labelledby="ap-detail-title">
            <div className="ap-card-head">
              <div>
                <h2 id="ap-detail-title" className="card-title">
                  {t("ap.detail.title")}
                </h2>
                <p className="muted">
                  {t("ap.detail.sub", { n: total?.n ?? 0, h: total?.hands ?? 0, mean: format.signed(total?.mean, 2) })}
                </p>
              </div>
              <LabelledSelect
                className="ap-group-select"
                labelClassName="muted"
                label={t("ap.detail.by")}
                value={state.group.key}
                options={groupsOfStreet(state.street).map((group) => [group.key, t(`ap.group.${group.key}`)] as const)}
                onChange={(key) => set({ ap_group: key === "act" ? "" : key })}
              />
            </div>
            <ApSelectionChips state={state} onChange={set} />
            <div className="ap-total">
              <span className="muted">{t("ap.col.mean")}</span> {total ? <ApMean s={total} /> : "—"}{" "}
              <span className="faint">{t("ap.unit")}</span>
            </div>
            <ApGroupsTable groups={summary.data?.groups ?? []} group={state.group} onPick={set} />
          </section>
          <section className="card ap-occ-card" aria-labelledby="ap-occ-title">
            <div className="ap-card-head">
              <div>
                <h2 id="ap-occ-title" className="card-title">
                  {t("ap.occ.title")}
                </h2>
                {occurrences.data && (
                  <p className="muted">
                    {t("ap.occ.sub", { n: occurrences.data.total ?? 0, h: occurrences.data.hands ?? 0 })}
                  </p>
                )}
              </div>
              <SegmentedChoice<OccurrenceSort>
                label={t("ap.occ.sort")}
                value={state.sort}
                options={[
                  { value: "time", label: t("ap.occ.sort_time") },
                  { value: "ap_desc", label: t("ap.occ.sort_ap_desc") },
                  { value: "ap_asc", label: t("ap.occ.sort_ap_asc") },
                ]}
                onChange={(sort) => set({ occ_sort: sort === "time" ? "" : sort })}
              />
            </div>
            {analysisGate([occurrences]) ?? (
              <>
                <ApOccurrences items={occurrences.data?.items ?? []} />
                <Pager
                  total={occurrences.data?.total ?? 0}
                  size={occurrences.data?.size || OCCURRENCES_PAGE_SIZE}
                  page={state.page}
                  onPage={(page) => navigate("actionprofit", apPaged(query, page))}
                />
              </>
            )}
          </section>
        </>
      )}
    </div>
  );
}
