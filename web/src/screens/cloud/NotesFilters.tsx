// The filters of the noted opponents: name, label, dates and growth.

import { LabelledSelect } from "../../design";
import { useI18n } from "../../i18n";
import { NOTE_LABELS } from "../../widgets/opponents";
import { GROWTH_CHOICES, type NotesFilter } from "./notesList";
import { usePercent } from "./percent";

export interface NotesFiltersProps {
  filter: NotesFilter;
  matched: number;
  onChange: (filter: NotesFilter) => void;
}

export function NotesFilters({ filter, matched, onChange }: NotesFiltersProps) {
  const { t } = useI18n();
  const percent = usePercent();
  const set = (patch: Partial<NotesFilter>) => onChange({ ...filter, ...patch });
  const date = (value: string) => (value === "" ? null : value);
  return (
    <div className="notes-filters" role="group" aria-label={t("notes.f.title")}>
      <input
        type="search"
        className="input"
        aria-label={t("notes.f.search")}
        placeholder={t("notes.f.search")}
        value={filter.query}
        onChange={(event) => set({ query: event.target.value })}
      />
      <LabelledSelect
        label={t("notes.f.label")}
        value={filter.label}
        options={[
          ["all", t("notes.f.label_all")],
          ...NOTE_LABELS.map((entry) => [entry.label, entry.label.toUpperCase()] as const),
          ["none", t("notes.f.label_none")],
        ]}
        onChange={(label) => set({ label })}
      />
      <span className="notes-dates">
        <span className="muted">{t("notes.f.written")}</span>
        <input
          type="date"
          className="input"
          aria-label={t("notes.f.from")}
          value={filter.from ?? ""}
          max={filter.to ?? undefined}
          onChange={(event) => set({ from: date(event.target.value) })}
        />
        –
        <input
          type="date"
          className="input"
          aria-label={t("notes.f.to")}
          value={filter.to ?? ""}
          min={filter.from ?? undefined}
          onChange={(event) => set({ to: date(event.target.value) })}
        />
        {(filter.from !== null || filter.to !== null) && (
          <button type="button" className="link" onClick={() => set({ from: null, to: null })}>
            {t("notes.f.clear_dates")}
          </button>
        )}
      </span>
      <span className="muted">{t("notes.f.growth")}</span>
      <LabelledSelect
        label={t("notes.f.growth")}
        value={filter.minGrowth === null ? "" : String(filter.minGrowth)}
        options={[
          ["", t("notes.f.any")],
          ...GROWTH_CHOICES.map((growth) => [String(growth), t("notes.f.growth_n", { pct: percent(growth) })] as const),
        ]}
        onChange={(growth) => set({ minGrowth: growth === "" ? null : Number(growth) })}
      />
      <span className="muted num">{t("notes.f.matched", { n: matched })}</span>
    </div>
  );
}
