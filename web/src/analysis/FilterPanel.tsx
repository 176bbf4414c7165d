// The filter dialog of the analysis screens: period, tournament name,
// effective stack, table size, currency and buy-in.

import { X } from "lucide-react";
import { useEffect, useRef } from "react";
import { useI18n } from "../i18n";
import { CurrencyFilter, StackAndTableFilters } from "./FilterChoices";
import { BuyinFilter, TournamentFilter } from "./FilterTextFields";
import { PeriodFilter } from "./PeriodFilter";
import { useFilterDrafts } from "./filterDrafts";
import { activeFilterCount, clearAnalysisFilters, type AnalysisFilters } from "./filters";
import { useAnalysis } from "./useAnalysis";

interface Meta {
  last_hand?: string | null;
  tournament_names?: Array<{ name?: unknown }>;
  currencies?: unknown[];
}

export interface FilterPanelProps {
  filters: AnalysisFilters;
  /** Closes the panel (the "Done" button commits the text fields first). */
  onClose: () => void;
  /** Element id of the panel, for the button that opens it. */
  id?: string;
}

const FOCUSABLE = "button:not([disabled]), input:not([disabled]), select:not([disabled])";

export function FilterPanel({ filters, onClose, id }: FilterPanelProps) {
  const { t } = useI18n();
  const meta = useAnalysis<Meta>("meta", {}, { scoped: false }).data;
  const panel = useRef<HTMLDivElement>(null);
  const drafts = useFilterDrafts(filters);

  useEffect(() => {
    panel.current?.querySelector<HTMLElement>(FOCUSABLE)?.focus();
  }, []);

  const lastHand = typeof meta?.last_hand === "string" ? meta.last_hand : null;
  const names = (meta?.tournament_names ?? [])
    .map((entry) => entry?.name)
    .filter((n): n is string => typeof n === "string" && n !== "");
  const currencies = (meta?.currencies ?? []).filter((c): c is string => typeof c === "string" && c !== "");

  return (
    <div className="an-filter-panel" role="dialog" aria-label={t("an.filters_title")} id={id} ref={panel}>
      <div className="an-filter-head">
        <h2>{t("an.filters_title")}</h2>
        <button type="button" className="btn icon" aria-label={t("an.filters_close")} onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </div>

      <PeriodFilter filters={filters} lastHand={lastHand} />
      <TournamentFilter draft={drafts.name} names={names} listId={`${id ?? "an-filters"}-names`} />
      <StackAndTableFilters filters={filters} />
      <div className="an-filter-row">
        <CurrencyFilter filters={filters} currencies={currencies} />
        <BuyinFilter min={drafts.buyinMin} max={drafts.buyinMax} />
      </div>

      <div className="an-filter-foot">
        <button
          type="button"
          className="btn"
          disabled={activeFilterCount(filters) === 0}
          onClick={clearAnalysisFilters}
        >
          {t("an.filters_clear")}
        </button>
        <button
          type="button"
          className="btn primary"
          onClick={() => {
            drafts.name.commit();
            drafts.buyinMin.commit();
            drafts.buyinMax.commit();
            onClose();
          }}
        >
          {t("an.filters_done")}
        </button>
      </div>
    </div>
  );
}
