// The AI-notes table of opponents, a page at a time, with the selection that
// becomes AI-note requests.

import { useMemo, useState, type ReactNode } from "react";
import type { NotesStatusRow } from "../../analysis";
import { useI18n } from "../../i18n";
import { PAGER_DEFAULT_SIZE, Pager, pageWindow } from "../../widgets";
import { useAiNotesRequest } from "../../widgets/cloud";
import { nextHandsSort, selectionKey, sortByHands, type HandsSort } from "./notesList";
import type { NotesMode } from "./notesList";
import { NotesRow } from "./NotesRow";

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
