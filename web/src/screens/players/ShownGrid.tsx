// The hands the opponent showed, on the grid of starting hands.

import type { CSSProperties } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { GRID_RANKS, gridClass, shownFill } from "./profile";
import type { ShownCell } from "./types";

export function ShownGrid({ cells }: { cells: readonly ShownCell[] }) {
  const { t } = useI18n();
  const byClass = new Map(cells.map((cell) => [cell.cls, cell]));
  const total = cells.reduce((sum, cell) => sum + (cell.n ?? 0), 0);
  return (
    <section className="card pl-shown" aria-labelledby="pl-shown-title">
      <h2 id="pl-shown-title" className="card-title">
        {t("pl.shown.title")}
      </h2>
      <p className="muted">{t("pl.shown.sub", { n: total })}</p>
      <div className="pl-grid" role="grid">
        {Array.from(GRID_RANKS, (_r, row) => (
          <div key={row} className="pl-grid-row" role="row">
            {Array.from(GRID_RANKS, (_c, col) => {
              const cls = gridClass(row, col);
              const cell = byClass.get(cls);
              return (
                <div
                  key={cls}
                  role="gridcell"
                  className={classNames("pl-grid-cell", cell !== undefined && "has-data")}
                  title={
                    cell === undefined ? cls : t("pl.shown.cell", { cls, n: cell.n, r: cell.r ?? 0, c: cell.c ?? 0 })
                  }
                  style={cell === undefined ? undefined : ({ "--pl-fill": `${shownFill(cell.n)}%` } as CSSProperties)}
                >
                  {cls}
                </div>
              );
            })}
          </div>
        ))}
      </div>
    </section>
  );
}
