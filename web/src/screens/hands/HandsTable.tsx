// The hands table with its sortable columns, the review progress above it
// and the pages below it.

import { ChevronLeft, ChevronRight, StickyNote } from "lucide-react";
import { useAnalysis } from "../../analysis";
import { itemHref } from "../../navigation";
import { useI18n } from "../../i18n";
import {
  InlineCards,
  RowLink,
  SignedNumber,
  positionLabel,
  rowClick,
  useNumberFormat,
  workerTimeText,
} from "../../widgets";
import type { HandListAnswer, HandListItem } from "./handRecord";
import { situationLabel, tagLabel } from "./labels";
import {
  handListParams,
  listOrder,
  pageCount,
  pageQuery,
  reviewProgress,
  sortQuery,
  type HandsQuery,
} from "./listQuery";

export interface ReviewProgressProps {
  query: HandsQuery;
  total: number;
}

/** How much of the list is reviewed; not shown when the list is itself a review filter. */
export function ReviewProgress({ query, total }: ReviewProgressProps) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const shown = !query.reviewed && !query.tag && total > 0;
  const reviewed = useAnalysis<HandListAnswer>(shown ? "hands" : null, {
    ...handListParams(query),
    reviewed: "1",
    size: 1,
  });
  if (!shown || reviewed.data === null) return null;
  const progress = reviewProgress(reviewed.data.total, total);
  return (
    <div className="hd-progress">
      <span className="muted">
        {t("hd.progress", { r: progress.reviewed, n: total, pct: format.one(progress.pct) })}
      </span>
      <div
        className="bar"
        role="progressbar"
        aria-label={t("hd.progress_label")}
        aria-valuemin={0}
        aria-valuemax={total}
        aria-valuenow={progress.reviewed}
      >
        <div style={{ transform: `scaleX(${progress.pct / 100})` }} />
      </div>
    </div>
  );
}

interface Column {
  key: string;
  label: string;
  sort?: string;
  className?: string;
  title?: string;
}

export interface HandsTableProps {
  items: readonly HandListItem[];
  query: HandsQuery;
  onChange: (query: HandsQuery) => void;
}

export function HandsTable({ items, query, onChange }: HandsTableProps) {
  const { t } = useI18n();
  const { sort, dir } = listOrder(query);
  if (items.length === 0) return <p className="empty hd-empty">{t("hd.empty")}</p>;

  const columns: Column[] = [
    { key: "time", label: t("hd.col.time"), sort: "time" },
    { key: "tournament", label: t("hd.col.tournament") },
    { key: "position", label: t("hd.col.position") },
    { key: "cards", label: t("hd.col.cards") },
    { key: "stack", label: t("hd.col.stack"), sort: "stack", className: "r" },
    { key: "preflop", label: t("hd.col.preflop") },
    { key: "line", label: t("hd.col.line") },
    { key: "board", label: t("hd.col.board") },
    { key: "pot", label: t("hd.col.pot"), sort: "pot", className: "r" },
    { key: "net", label: t("hd.col.net"), sort: "net", className: "r" },
    { key: "ev", label: t("hd.col.ev"), sort: "ev", className: "r", title: t("hd.ev_title") },
    { key: "tags", label: t("hd.col.tags") },
  ];

  return (
    <div className="hd-table-wrap">
      <table className="dtable hd-table">
        <thead>
          <tr>
            {columns.map((column) => {
              const current = column.sort !== undefined && column.sort === sort;
              return (
                <th
                  key={column.key}
                  className={column.className}
                  title={column.title}
                  aria-sort={current ? (dir === "asc" ? "ascending" : "descending") : undefined}
                >
                  {column.sort === undefined ? (
                    column.label
                  ) : (
                    <button
                      type="button"
                      className="bare-button hd-sort"
                      onClick={() => onChange(sortQuery(query, column.sort!))}
                    >
                      {column.label}
                      {current && (dir === "asc" ? " ↑" : " ↓")}
                    </button>
                  )}
                </th>
              );
            })}
          </tr>
        </thead>
        <tbody>
          {items.map((item) => (
            <HandRow key={item.id} item={item} />
          ))}
        </tbody>
      </table>
    </div>
  );
}

function HandRow({ item }: { item: HandListItem }) {
  const { t, dateTime } = useI18n();
  const format = useNumberFormat();
  const href = itemHref("hands", item.id);
  const when = dateTime(workerTimeText(item.played_at));
  const board = [item.flop, item.turn, item.river]
    .filter((cards) => typeof cards === "string" && cards !== "")
    .join(" ");
  const tags = item.tags ?? [];
  const note = item.note ?? "";
  return (
    <tr {...rowClick(href)}>
      <td className="num hd-when">
        <RowLink href={href} label={t("hd.open_hand", { when, id: item.id })}>
          {when}
        </RowLink>
      </td>
      <td className="hd-tournament" title={item.tournament ?? undefined}>
        {item.tournament ?? "—"}
      </td>
      <td>{positionLabel(item.position ?? undefined)}</td>
      <td>
        <InlineCards cards={item.cards ?? ""} />
      </td>
      <td className="r num">{format.one(item.eff_stack_bb)}</td>
      <td className="hd-sit">
        {item.pf_sit ? (
          <>
            {situationLabel(t, item.pf_sit)}
            {item.pf_vs_pos ? ` (${positionLabel(item.pf_vs_pos)})` : ""}
          </>
        ) : (
          "—"
        )}
      </td>
      <td>{item.line ? <code className="hd-line">{item.line}</code> : "—"}</td>
      <td>
        <InlineCards cards={board} />
      </td>
      <td className="r num">{format.one(item.pot_bb)}</td>
      <td className="r num">
        <SignedNumber v={item.net_bb ?? undefined} />
      </td>
      <td className="r num">
        {item.equity === null || item.equity === undefined ? (
          "—"
        ) : (
          <span title={t("hd.equity", { v: format.int(item.equity * 100) })}>
            <SignedNumber v={item.ev_bb ?? undefined} />
          </span>
        )}
      </td>
      <td>
        <div className="hd-tags">
          {tags.map((tag) => (
            <span key={tag} className="tag-chip">
              {tagLabel(t, tag)}
            </span>
          ))}
          {note !== "" && (
            <span className="hd-note-icon" title={note} role="img" aria-label={t("hd.has_note")}>
              <StickyNote size={14} aria-hidden="true" />
            </span>
          )}
        </div>
      </td>
    </tr>
  );
}

export interface HandsPagerProps {
  query: HandsQuery;
  total: number;
  size: number;
  onChange: (query: HandsQuery) => void;
}

export function HandsPager({ query, total, size, onChange }: HandsPagerProps) {
  const { t } = useI18n();
  const pages = pageCount(total, size);
  if (pages <= 1) return null;
  const page = Math.min(listOrder(query).page, pages);
  return (
    <nav className="hd-pager" aria-label={t("hd.pages")}>
      <button type="button" className="btn" disabled={page <= 1} onClick={() => onChange(pageQuery(query, page - 1))}>
        <ChevronLeft size={14} aria-hidden="true" />
        <span>{t("hd.page_prev")}</span>
      </button>
      <span className="num">{t("hd.page", { p: page, n: pages })}</span>
      <button
        type="button"
        className="btn"
        disabled={page >= pages}
        onClick={() => onChange(pageQuery(query, page + 1))}
      >
        <span>{t("hd.page_next")}</span>
        <ChevronRight size={14} aria-hidden="true" />
      </button>
    </nav>
  );
}
