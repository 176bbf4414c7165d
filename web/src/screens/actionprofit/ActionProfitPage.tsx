// Action Profit: what the hero's (or the pool's) decisions won, by street and
// spot features, as a spot × action matrix, grouped with confidence ranges,
// and one by one with a link into the replayer.

import "./actionprofit.css";
import { RefreshCw, X } from "lucide-react";
import { useRef, useState } from "react";
import { FilterMenu, analysisGate, clearAnalysisCache, useAnalysis, useScopeLabel } from "../../analysis";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { navigate, useRouteQuery } from "../../navigation";
import { ChipRow, Pager, SegmentedChoice, positionLabel, useNumberFormat } from "../../widgets";
import {
  AP_STREETS,
  ApMatrix,
  ApMean,
  streetName,
  type ApMatrixAnswer,
  type ApStreet,
} from "../../widgets/actionprofit";
import { ApGroupsTable, ApOccurrences, ApStatus } from "./ApParts";
import {
  OCCURRENCES_PAGE_SIZE,
  actionProfitQuery,
  advancedOpen,
  apPaged,
  apPatched,
  baseParams,
  cellPatch,
  clearFiltersPatch,
  filterValueKey,
  filtersOfStreet,
  groupsOfStreet,
  occurrencesParams,
  poolMatrixParams,
  streetPatch,
  summaryParams,
  type ApState,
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
          <FiltersCard state={state} onChange={set} />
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
              <label className="ap-group-select">
                <span className="muted">{t("ap.detail.by")}</span>
                <select
                  className="select"
                  value={state.group.key}
                  onChange={(event) => set({ ap_group: event.target.value === "act" ? "" : event.target.value })}
                >
                  {groupsOfStreet(state.street).map((group) => (
                    <option key={group.key} value={group.key}>
                      {t(`ap.group.${group.key}`)}
                    </option>
                  ))}
                </select>
              </label>
            </div>
            <SelectionChips state={state} onChange={set} />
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

function FiltersCard({ state, onChange }: { state: ApState; onChange: (patch: Record<string, string>) => void }) {
  const { t } = useI18n();
  const [opened, setOpened] = useState(false);
  const filters = filtersOfStreet(state.street);
  const showAdvanced = advancedOpen(state, opened);
  const active = Object.keys(state.filters).length > 0;
  const handFilter = state.filters.ap_strength !== undefined;
  return (
    <section className="card ap-filters" aria-labelledby="ap-filters-title">
      <div className="ap-card-head">
        <h2 id="ap-filters-title" className="card-title">
          {t("ap.filters")}
        </h2>
        {active && (
          <button type="button" className="link" onClick={() => onChange(clearFiltersPatch())}>
            {t("ap.filters_clear")}
          </button>
        )}
      </div>
      {filters
        .filter((filter) => !filter.advanced || showAdvanced)
        .map((filter) => (
          <ChipRow
            key={filter.key}
            label={t(filter.label)}
            value={state.filters[filter.key] ?? ""}
            options={[
              { value: "", label: t("ap.any") },
              ...filter.values(state.street).map((value) => ({ value, label: t(filterValueKey(filter, value)) })),
            ]}
            onChange={(value) => onChange({ [filter.key]: value })}
          />
        ))}
      {state.subject === "pool" && handFilter && <p className="muted ap-strength-note">{t("ap.strength_note")}</p>}
      <button type="button" className="link" aria-expanded={showAdvanced} onClick={() => setOpened(!showAdvanced)}>
        {showAdvanced ? t("ap.filters_less") : t("ap.filters_more")}
      </button>
    </section>
  );
}

function SelectionChips({ state, onChange }: { state: ApState; onChange: (patch: Record<string, string>) => void }) {
  const { t } = useI18n();
  const { ap_spot: spot, ap_act: act, ap_tag: tag, pos } = state.selection;
  const chips: Array<{ key: string; label: string }> = [];
  if (spot) chips.push({ key: "ap_spot", label: t(`ap.spot.${spot}`) });
  if (act) chips.push({ key: "ap_act", label: t(`ap.act.${act}`) });
  if (tag) chips.push({ key: "ap_tag", label: t(`ap.tag.${tag}`) });
  if (pos) chips.push({ key: "pos", label: positionLabel(pos) });
  if (chips.length === 0) return null;
  return (
    <div className="ap-selection" role="group" aria-label={t("ap.sel")}>
      <span className="muted">{t("ap.sel")}</span>
      {chips.map((chip) => (
        <span key={chip.key} className="tag-chip">
          {chip.label}
          <button
            type="button"
            className="ap-chip-remove"
            aria-label={`${chip.label} ×`}
            onClick={() => onChange({ [chip.key]: "" })}
          >
            <X size={12} aria-hidden="true" />
          </button>
        </span>
      ))}
      <button type="button" className="link" onClick={() => onChange({ ap_spot: "", ap_act: "", ap_tag: "", pos: "" })}>
        {t("ap.sel.clear")}
      </button>
    </div>
  );
}
