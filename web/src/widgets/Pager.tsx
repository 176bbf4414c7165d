// Pages of a long list: the shown range and buttons to the previous and
// next page.

import { ChevronLeft, ChevronRight } from "lucide-react";
import { useI18n } from "../i18n";

export const PAGER_DEFAULT_SIZE = 50;

export interface PageWindow {
  /** Number of pages, at least 1. */
  pages: number;
  /** The page shown (from 0), clamped to the pages there are. */
  at: number;
  /** Index of the first row shown and one past the last. */
  from: number;
  to: number;
}

export function pageWindow(total: number, page: number, size: number = PAGER_DEFAULT_SIZE): PageWindow {
  const rows = Number.isFinite(total) && total > 0 ? Math.floor(total) : 0;
  const perPage = Number.isFinite(size) && size >= 1 ? Math.floor(size) : PAGER_DEFAULT_SIZE;
  const pages = Math.max(1, Math.ceil(rows / perPage));
  const wanted = Number.isFinite(page) ? Math.floor(page) : 0;
  const at = Math.min(pages - 1, Math.max(0, wanted));
  const from = at * perPage;
  return { pages, at, from, to: Math.min(rows, from + perPage) };
}

export interface PagerProps {
  total: number;
  page: number;
  onPage: (page: number) => void;
  size?: number;
}

export function Pager({ total, page, onPage, size = PAGER_DEFAULT_SIZE }: PagerProps) {
  const { t } = useI18n();
  const { pages, at, from, to } = pageWindow(total, page, size);
  if (pages <= 1) return null;
  return (
    <nav className="pager" aria-label={t("pager.label")}>
      <span className="pager-range num">{t("pager.range", { a: from + 1, b: to, n: total })}</span>
      <button
        type="button"
        className="btn icon"
        aria-label={t("pager.prev")}
        disabled={at === 0}
        onClick={() => onPage(at - 1)}
      >
        <ChevronLeft size={16} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="btn icon"
        aria-label={t("pager.next")}
        disabled={at === pages - 1}
        onClick={() => onPage(at + 1)}
      >
        <ChevronRight size={16} aria-hidden="true" />
      </button>
    </nav>
  );
}
