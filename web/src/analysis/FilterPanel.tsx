// The filter dialog of the analysis screens: period, tournament name,
// effective stack, table size, currency and buy-in.

import { X } from "lucide-react";
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { useI18n } from "../i18n";
import { DayField } from "../widgets";
import {
  PERIOD_PRESETS,
  STACK_PRESETS,
  TABLE_PRESETS,
  activeFilterCount,
  clearAnalysisFilters,
  periodStart,
  rangePatch,
  rangeValue,
  setAnalysisFilters,
  type AnalysisFilters,
  type FilterField,
  type FilterPreset,
} from "./filters";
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

/** A text field's draft, following the stored value whenever it changes elsewhere. */
function useDraft(stored: string | undefined): [string, (text: string) => void] {
  const [draft, setDraft] = useState({ stored, text: stored ?? "" });
  if (draft.stored !== stored) {
    const next = { stored, text: stored ?? "" };
    setDraft(next);
    return [next.text, (text) => setDraft({ stored, text })];
  }
  return [draft.text, (text) => setDraft({ stored, text })];
}

/** Stores a text field's trimmed text when it differs from the stored value. */
function commitText(field: FilterField, text: string, stored: string | undefined): void {
  const trimmed = text.trim();
  if (trimmed !== (stored ?? "")) setAnalysisFilters({ [field]: trimmed });
}

/** A buy-in bound: never below 0. */
function buyinText(text: string): string {
  const value = Number(text.trim());
  return text.trim() !== "" && Number.isFinite(value) && value < 0 ? "0" : text;
}

function commitOnEnter(commit: () => void) {
  return (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      commit();
    }
  };
}

function presetOptions(
  presets: readonly FilterPreset[],
  current: string,
  customKey: string,
  t: (key: string, args?: Record<string, unknown>) => string,
) {
  const options = presets.map((p) => ({ value: p.value, label: t(p.key, p.r === undefined ? {} : { r: p.r }) }));
  if (!presets.some((p) => p.value === current)) {
    // A pair set elsewhere (a link from another screen) is shown as it is.
    const [min, max] = current.split("-");
    options.push({ value: current, label: t(customKey, { r: max ? `${min}–${max}` : `${min}+` }) });
  }
  return options;
}

export function FilterPanel({ filters, onClose, id }: FilterPanelProps) {
  const { t, day } = useI18n();
  const meta = useAnalysis<Meta>("meta", {}, { scoped: false }).data;
  const panel = useRef<HTMLDivElement>(null);

  const [name, setName] = useDraft(filters.name);
  const [buyinMin, setBuyinMin] = useDraft(filters.buyin_min);
  const [buyinMax, setBuyinMax] = useDraft(filters.buyin_max);

  useEffect(() => {
    panel.current?.querySelector<HTMLElement>(FOCUSABLE)?.focus();
  }, []);

  const lastHand = typeof meta?.last_hand === "string" ? meta.last_hand : null;
  const lastDay = lastHand !== null && /^\d{4}-\d{2}-\d{2}/.test(lastHand) ? lastHand.slice(0, 10) : null;
  const names = (meta?.tournament_names ?? [])
    .map((entry) => entry?.name)
    .filter((n): n is string => typeof n === "string" && n !== "");
  const currencies = (meta?.currencies ?? []).filter((c): c is string => typeof c === "string" && c !== "");

  const choosePeriod = (days: number) => {
    setAnalysisFilters({ date_from: periodStart(days, lastHand), date_to: "" });
  };
  const periodPressed = (days: number) =>
    days === 0
      ? !filters.date_from && !filters.date_to
      : !filters.date_to && filters.date_from === periodStart(days, lastHand);

  const stackValue = rangeValue(filters.stack_min, filters.stack_max);
  const tableValue = rangeValue(filters.players_min, filters.players_max);
  const currency = filters.currency ?? "";
  const currencyOptions = currency !== "" && !currencies.includes(currency) ? [...currencies, currency] : currencies;

  const commitName = () => commitText("name", name, filters.name);
  const commitBuyinMin = () => commitText("buyin_min", buyinText(buyinMin), filters.buyin_min);
  const commitBuyinMax = () => commitText("buyin_max", buyinText(buyinMax), filters.buyin_max);
  const listId = `${id ?? "an-filters"}-names`;

  return (
    <div className="an-filter-panel" role="dialog" aria-label={t("an.filters_title")} id={id} ref={panel}>
      <div className="an-filter-head">
        <h2>{t("an.filters_title")}</h2>
        <button type="button" className="btn icon" aria-label={t("an.filters_close")} onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </div>

      <section className="an-filter-group" aria-label={t("an.f.period")}>
        <div className="section-label">{t("an.f.period")}</div>
        <div className="an-filter-chips">
          {PERIOD_PRESETS.map((days) => (
            <button
              key={days}
              type="button"
              className="chip"
              aria-pressed={periodPressed(days)}
              onClick={() => choosePeriod(days)}
            >
              {days === 0 ? t("an.f.all_time") : t("an.f.days", { n: days })}
            </button>
          ))}
        </div>
        <p className="an-filter-hint faint">
          {lastDay !== null ? t("an.f.days_anchor", { date: day(lastDay) }) : t("an.f.days_today")}
        </p>
        <div className="an-filter-row">
          <label>
            <span>{t("an.f.from")}</span>
            <DayField value={filters.date_from ?? ""} onChange={(date_from) => setAnalysisFilters({ date_from })} />
          </label>
          <label>
            <span>{t("an.f.to")}</span>
            <DayField value={filters.date_to ?? ""} onChange={(date_to) => setAnalysisFilters({ date_to })} />
          </label>
        </div>
      </section>

      <label className="an-filter-group">
        <span className="section-label">{t("an.f.tournament")}</span>
        <input
          className="input"
          type="search"
          list={listId}
          placeholder={t("an.f.tournament_ph")}
          value={name}
          onChange={(e) => {
            setName(e.target.value);
            if (e.target.value === "") commitText("name", "", filters.name);
          }}
          onBlur={commitName}
          onKeyDown={commitOnEnter(commitName)}
        />
        <datalist id={listId}>
          {names.map((n) => (
            <option key={n} value={n} />
          ))}
        </datalist>
      </label>

      <div className="an-filter-row">
        <label className="an-filter-group">
          <span className="section-label">{t("an.f.stack")}</span>
          <select
            className="input"
            value={stackValue}
            onChange={(e) => setAnalysisFilters(rangePatch(e.target.value, "stack_min", "stack_max"))}
          >
            {presetOptions(STACK_PRESETS, stackValue, "an.f.stack_range", t).map((o) => (
              <option key={o.value} value={o.value}>
                {o.label}
              </option>
            ))}
          </select>
        </label>
        <label className="an-filter-group">
          <span className="section-label">{t("an.f.table")}</span>
          <select
            className="input"
            value={tableValue}
            onChange={(e) => setAnalysisFilters(rangePatch(e.target.value, "players_min", "players_max"))}
          >
            {presetOptions(TABLE_PRESETS, tableValue, "an.f.n_players", t).map((o) => (
              <option key={o.value} value={o.value}>
                {o.label}
              </option>
            ))}
          </select>
        </label>
      </div>

      <div className="an-filter-row">
        <label className="an-filter-group">
          <span className="section-label">{t("an.f.currency")}</span>
          <select className="input" value={currency} onChange={(e) => setAnalysisFilters({ currency: e.target.value })}>
            <option value="">{t("an.f.any_currency")}</option>
            {currencyOptions.map((code) => (
              <option key={code} value={code}>
                {code}
              </option>
            ))}
          </select>
        </label>
        <fieldset className="an-filter-group an-filter-buyin">
          <legend className="section-label">{t("an.f.buyin")}</legend>
          <input
            className="input"
            type="number"
            min={0}
            step="any"
            inputMode="decimal"
            aria-label={`${t("an.f.buyin")} · ${t("an.f.min")}`}
            placeholder={t("an.f.min")}
            value={buyinMin}
            onChange={(e) => setBuyinMin(e.target.value)}
            onBlur={commitBuyinMin}
            onKeyDown={commitOnEnter(commitBuyinMin)}
          />
          <input
            className="input"
            type="number"
            min={0}
            step="any"
            inputMode="decimal"
            aria-label={`${t("an.f.buyin")} · ${t("an.f.max")}`}
            placeholder={t("an.f.max")}
            value={buyinMax}
            onChange={(e) => setBuyinMax(e.target.value)}
            onBlur={commitBuyinMax}
            onKeyDown={commitOnEnter(commitBuyinMax)}
          />
        </fieldset>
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
            commitName();
            commitBuyinMin();
            commitBuyinMax();
            onClose();
          }}
        >
          {t("an.filters_done")}
        </button>
      </div>
    </div>
  );
}
