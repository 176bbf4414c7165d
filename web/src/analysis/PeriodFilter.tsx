// The period of the filter dialog: the preset periods, counted back from the
// last hand, and the two day fields.

import { useI18n } from "../i18n";
import { DayField } from "../widgets";
import { PERIOD_PRESETS, periodStart, setAnalysisFilters, type AnalysisFilters } from "./filters";

export function PeriodFilter({ filters, lastHand }: { filters: AnalysisFilters; lastHand: string | null }) {
  const { t, day } = useI18n();
  const lastDay = lastHand !== null && /^\d{4}-\d{2}-\d{2}/.test(lastHand) ? lastHand.slice(0, 10) : null;
  const choosePeriod = (days: number) => {
    setAnalysisFilters({ date_from: periodStart(days, lastHand), date_to: "" });
  };
  const periodPressed = (days: number) =>
    days === 0
      ? !filters.date_from && !filters.date_to
      : !filters.date_to && filters.date_from === periodStart(days, lastHand);
  return (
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
  );
}
