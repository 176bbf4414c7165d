// The filters of the street's decisions, the advanced ones folded away
// unless opened or set.

import { useState } from "react";
import { useI18n } from "../../i18n";
import { ChipRow } from "../../widgets";
import { advancedOpen, clearFiltersPatch, filterValueKey, filtersOfStreet, type ApState } from "./apQuery";

export function ApFiltersCard({
  state,
  onChange,
}: {
  state: ApState;
  onChange: (patch: Record<string, string>) => void;
}) {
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
