// The drop-downs of the filter dialog: effective stack and table size from
// their presets, and the currency from those the hands use.

import { LabelledSelect, type SelectOption } from "../design";
import { useI18n } from "../i18n";
import {
  STACK_PRESETS,
  TABLE_PRESETS,
  rangePatch,
  rangeValue,
  setAnalysisFilters,
  type AnalysisFilters,
  type FilterPreset,
} from "./filters";

type Translate = ReturnType<typeof useI18n>["t"];

function presetOptions(
  presets: readonly FilterPreset[],
  current: string,
  customKey: string,
  t: Translate,
): SelectOption<string>[] {
  const options = presets.map((p) => [p.value, t(p.key, p.r === undefined ? {} : { r: p.r })] as const);
  if (!presets.some((p) => p.value === current)) {
    // A pair set elsewhere (a link from another screen) is shown as it is.
    const [min, max] = current.split("-");
    options.push([current, t(customKey, { r: max ? `${min}–${max}` : `${min}+` })]);
  }
  return options;
}

/** A labelled drop-down of the dialog. */
function FilterSelect(props: {
  label: string;
  value: string;
  options: SelectOption<string>[];
  onChange: (value: string) => void;
}) {
  return (
    <LabelledSelect {...props} className="an-filter-group" labelClassName="section-label" selectClassName="input" />
  );
}

export function StackAndTableFilters({ filters }: { filters: AnalysisFilters }) {
  const { t } = useI18n();
  const stackValue = rangeValue(filters.stack_min, filters.stack_max);
  const tableValue = rangeValue(filters.players_min, filters.players_max);
  return (
    <div className="an-filter-row">
      <FilterSelect
        label={t("an.f.stack")}
        value={stackValue}
        options={presetOptions(STACK_PRESETS, stackValue, "an.f.stack_range", t)}
        onChange={(value) => setAnalysisFilters(rangePatch(value, "stack_min", "stack_max"))}
      />
      <FilterSelect
        label={t("an.f.table")}
        value={tableValue}
        options={presetOptions(TABLE_PRESETS, tableValue, "an.f.n_players", t)}
        onChange={(value) => setAnalysisFilters(rangePatch(value, "players_min", "players_max"))}
      />
    </div>
  );
}

export function CurrencyFilter({ filters, currencies }: { filters: AnalysisFilters; currencies: readonly string[] }) {
  const { t } = useI18n();
  const currency = filters.currency ?? "";
  const codes = currency !== "" && !currencies.includes(currency) ? [...currencies, currency] : currencies;
  return (
    <FilterSelect
      label={t("an.f.currency")}
      value={currency}
      options={[["", t("an.f.any_currency")], ...codes.map((code) => [code, code] as const)]}
      onChange={(value) => setAnalysisFilters({ currency: value })}
    />
  );
}
