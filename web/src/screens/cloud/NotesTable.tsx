// The AI-notes screen's modes, filters and table of opponents with the
// selection that becomes AI-note requests.

import { useMemo, useState, type ReactNode } from "react";
import type { NotesStatusRow } from "../../analysis";
import { LabelledSelect } from "../../design";
import { useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { PAGER_DEFAULT_SIZE, Pager, RowLink, pageWindow, rowClick, useNumberFormat } from "../../widgets";
import { useAiNotesRequest } from "../../widgets/cloud";
import { NOTE_LABELS, noteGrowth, noteLabel } from "../../widgets/opponents";
import {
  GROWTH_CHOICES,
  nextHandsSort,
  selectionKey,
  sortByHands,
  writtenDay,
  type HandsSort,
  type NotesFilter,
} from "./notesList";
import { usePercent } from "./percent";

export type NotesMode = "due" | "noted";

export interface NotesModesProps {
  mode: NotesMode;
  due: number;
  noted: number;
  onMode: (mode: NotesMode) => void;
}

export function NotesModes({ mode, due, noted, onMode }: NotesModesProps) {
  const { t } = useI18n();
  return (
    <div className="notes-modes">
      <button type="button" className="chip" aria-pressed={mode === "due"} onClick={() => onMode("due")}>
        {t("notes.mode_due", { n: due })}
      </button>
      <button type="button" className="chip" aria-pressed={mode === "noted"} onClick={() => onMode("noted")}>
        {t("notes.mode_noted", { n: noted })}
      </button>
    </div>
  );
}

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

export interface NotesTableProps {
  rows: readonly NotesStatusRow[];
  mode: NotesMode;
  /** The filters shown above the table (noted mode). */
  filters?: ReactNode;
}

export function NotesTable({ rows, mode, filters }: NotesTableProps) {
  const { t } = useI18n();
  const { start, busy, ui } = useAiNotesRequest();
  const [sort, setSort] = useState<HandsSort>("none");
  const [page, setPage] = useState(0);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());

  const sorted = useMemo(() => sortByHands(rows, sort), [rows, sort]);
  const { at, from, to } = pageWindow(sorted.length, page, PAGER_DEFAULT_SIZE);
  const shown = sorted.slice(from, to);
  const chosen = rows.filter((row) => selected.has(selectionKey(row)));

  const add = (list: readonly NotesStatusRow[]) =>
    setSelected((keys) => new Set([...keys, ...list.map((row) => selectionKey(row))]));
  const toggle = (key: string) =>
    setSelected((keys) => {
      const next = new Set(keys);
      if (!next.delete(key)) next.add(key);
      return next;
    });
  const request = () => {
    start(chosen.map((row) => ({ nickname: row.nickname, brand: row.brand ?? "" })));
    setSelected(new Set());
  };

  const ariaSort = sort === "desc" ? "descending" : sort === "asc" ? "ascending" : undefined;
  return (
    <section className="card notes-card" aria-labelledby="notes-table-title">
      <div className="notes-card-head">
        <h2 className="card-title" id="notes-table-title">
          {t(mode === "due" ? "notes.table" : "notes.table_noted")}
        </h2>
        <div className="notes-select">
          <button type="button" className="link" disabled={shown.length === 0} onClick={() => add(shown)}>
            {t("ai.select_page")}
          </button>
          <button type="button" className="link" disabled={rows.length === 0} onClick={() => add(rows)}>
            {t("ai.select_all", { n: rows.length })}
          </button>
          {selected.size > 0 && (
            <button type="button" className="link" onClick={() => setSelected(new Set())}>
              {t("ai.select_none")}
            </button>
          )}
          <button type="button" className="btn primary" disabled={chosen.length === 0 || busy} onClick={request}>
            {chosen.length > 0 ? t("ai.request_n", { n: chosen.length }) : t("ai.request")}
          </button>
        </div>
      </div>
      <p className="muted notes-hint">{t(mode === "due" ? "ai.how" : "notes.noted_how")}</p>
      {filters}
      {ui}
      {rows.length === 0 ? (
        <p className="muted notes-empty">{t(mode === "due" ? "notes.empty" : "notes.noted_empty")}</p>
      ) : (
        <>
          <div className="notes-table-wrap">
            <table className="dtable notes-table">
              <thead>
                <tr>
                  <th className="notes-check" aria-hidden="true" />
                  <th>{t("notes.col.player")}</th>
                  <th>{t("notes.col.brand")}</th>
                  <th className="r" aria-sort={ariaSort}>
                    <button
                      type="button"
                      className="bare-button notes-sort"
                      title={t("notes.sort_hands")}
                      onClick={() => {
                        setSort(nextHandsSort(sort));
                        setPage(0);
                      }}
                    >
                      {t("notes.col.hands")}
                      {sort === "desc" ? " ↓" : sort === "asc" ? " ↑" : ""}
                    </button>
                  </th>
                  <th className="r">{t("notes.col.note_hands")}</th>
                  <th>{t("notes.col.written")}</th>
                  <th>{t("notes.col.reason")}</th>
                </tr>
              </thead>
              <tbody>
                {shown.map((row) => {
                  const key = selectionKey(row);
                  return <NotesRow key={key} row={row} checked={selected.has(key)} onToggle={() => toggle(key)} />;
                })}
              </tbody>
            </table>
          </div>
          <Pager total={sorted.length} page={at} onPage={setPage} />
        </>
      )}
    </section>
  );
}

export interface NotesRowProps {
  row: NotesStatusRow;
  checked: boolean;
  onToggle: () => void;
}

export function NotesRow({ row, checked, onToggle }: NotesRowProps) {
  const { t, day } = useI18n();
  const format = useNumberFormat();
  const href = itemHref("players", String(row.player_id));
  return (
    <tr {...rowClick(href)}>
      <td className="notes-check" onClick={(event) => event.stopPropagation()}>
        <input
          type="checkbox"
          checked={checked}
          aria-label={t("ai.select", { nick: row.nickname })}
          onChange={onToggle}
        />
      </td>
      <td>
        <RowLink href={href} label={t("notes.open_profile", { nick: row.nickname })}>
          <strong>{row.nickname}</strong>
        </RowLink>
      </td>
      <td className="muted">{row.brand}</td>
      <td className="r num">{format.int(row.hands)}</td>
      <td className="r num">{format.int(row.note_hands)}</td>
      <td className="num">{day(writtenDay(row))}</td>
      <td>
        <NoteReason row={row} />
      </td>
    </tr>
  );
}

function NoteReason({ row }: { row: NotesStatusRow }) {
  const { t } = useI18n();
  const percent = usePercent();
  if (row.reason === "noted") {
    const entry = noteLabel(row.label);
    if (entry === null) return <span className="pill">{t("notes.f.label_none")}</span>;
    return (
      <span className="note-label">
        <span className="note-swatch" style={{ background: entry.color }} aria-hidden="true" />
        <span className="note-label-name">{entry.label.toUpperCase()}</span>
      </span>
    );
  }
  if (row.reason === "tell") {
    return (
      <span className="pill accent" title={row.cue ?? undefined}>
        {t("notes.reason.tell", { cue: row.cue ?? "" })}
      </span>
    );
  }
  const growth = noteGrowth(row);
  return row.reason === "new" || growth === null ? (
    <span className="pill ai">{t("notes.reason.new")}</span>
  ) : (
    <span className="pill">{t("notes.reason.refresh", { pct: percent(growth) })}</span>
  );
}
