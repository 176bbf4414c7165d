// The grid both preflop matrices are drawn on: positions down, situations
// or openers across; a cell opens its hands.

import type { ReactNode } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { ActionBar, positionLabel } from "../../widgets";
import { POSITION_ORDER, THIN_CELL_HANDS, presentInOrder, type MatrixCell, type VsOpenCell } from "./reports";

/** A count as a percentage of `n` hands (0 without hands). */
export const share = (count: number | undefined, n: number) => (n > 0 ? ((Number(count) || 0) / n) * 100 : 0);

export interface MatrixProps<C extends MatrixCell | VsOpenCell> {
  cells: readonly C[];
  /** The column a cell stands in (its situation, or the opener's position). */
  columnOf: (cell: C) => string;
  columnOrder: readonly string[];
  columnLabel: (column: string) => string;
  head: ReactNode;
  className: string;
  /** The cell's whole description, read out and shown as its tooltip. */
  cellLabel: (cell: C, pos: string, column: string) => string;
  cellBody: (cell: C, n: number) => ReactNode;
  open: (pos: string, column: string) => void;
}

/** Positions down, columns across; a cell opens its hands, a thin sample is marked. */
export function DecisionMatrix<C extends MatrixCell | VsOpenCell>(props: MatrixProps<C>) {
  const { t } = useI18n();
  const { cells, columnOf, columnLabel } = props;
  const rows = presentInOrder(
    cells.map((cell) => cell.pos),
    POSITION_ORDER,
  );
  const columns = presentInOrder(cells.map(columnOf), props.columnOrder);
  const cellOf = new Map(cells.map((cell) => [`${cell.pos}|${columnOf(cell)}`, cell]));
  if (cells.length === 0) return <p className="muted">{t("an.empty")}</p>;
  return (
    <div className="rp-matrix-wrap">
      {props.head}
      <table className={props.className}>
        <thead>
          <tr>
            <th scope="col" />
            {columns.map((column) => (
              <th key={column} scope="col">
                {columnLabel(column)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((pos) => (
            <tr key={pos}>
              <th scope="row">{positionLabel(pos)}</th>
              {columns.map((column) => {
                const cell = cellOf.get(`${pos}|${column}`);
                if (cell === undefined) return <td key={column} className="rp-cell-gap" />;
                const n = Number(cell.n) || 0;
                const label = props.cellLabel(cell, pos, column);
                return (
                  <td key={column}>
                    <button
                      type="button"
                      className={classNames("rp-cell", n < THIN_CELL_HANDS && "thin")}
                      aria-label={label}
                      title={label}
                      onClick={() => props.open(pos, column)}
                    >
                      <ActionBar cell={cell} />
                      {props.cellBody(cell, n)}
                    </button>
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
