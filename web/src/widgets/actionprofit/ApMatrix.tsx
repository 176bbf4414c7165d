// The spot × action matrix: how often each action was taken in each spot and
// what it won per decision, tinted by size; thin cells stay untinted.

import type { CSSProperties } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../format";
import { ApMean } from "./ApMeanFigures";
import { matrixModel, type ApMatrixAnswer, type MatrixCell } from "./apModel";

export interface ApSelection {
  spot: string;
  act: string;
}

export interface ApMatrixProps {
  data: ApMatrixAnswer | null | undefined;
  /** The pool's matrix; its means show inside the cells. */
  pool?: ApMatrixAnswer | null;
  selected?: ApSelection | null;
  /** Makes the cells buttons. */
  onPick?: (pick: ApSelection) => void;
}

export function ApMatrix({ data, pool, selected, onPick }: ApMatrixProps) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const model = matrixModel(data, pool);
  if (model.rows.length === 0) return <p className="muted ap-matrix-empty">{t("ap.matrix.empty")}</p>;

  const cellContent = (cell: MatrixCell) => (
    <>
      <span className="ap-freq num">{format.int(cell.freq)}%</span>
      <span className="ap-cell-mean">
        <ApMean s={cell} /> <span className="faint">BB</span>
      </span>
      <span className="ap-cell-n faint num">
        n {format.int(cell.n)}
        {cell.poolMean !== null && ` · ${t("ap.matrix.pool", { v: format.signed(cell.poolMean, 1) })}`}
      </span>
    </>
  );

  return (
    <div className="ap-matrix-wrap">
      <table className="ap-matrix">
        <thead>
          <tr>
            <th />
            {model.columns.map((act) => (
              <th key={act}>{t(`ap.act.${act}`)}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {model.rows.map((row) => (
            <tr key={row.spot}>
              <th scope="row" className="ap-spot">
                <span>{t(`ap.spot.${row.spot}`)}</span>
                <span className="faint num"> n {format.int(row.n)}</span>
              </th>
              {row.cells.map((cell, i) => {
                if (cell === null) return <td key={model.columns[i]} className="ap-gap" />;
                const label = t("ap.matrix.cell", {
                  spot: t(`ap.spot.${row.spot}`),
                  act: t(`ap.act.${cell.act}`),
                  freq: format.one(cell.freq),
                  n: row.n,
                  mean: format.signed(cell.mean, 2),
                });
                const className = classNames("ap-cell", cell.thin && "thin", cell.sign);
                const style = { "--ap-tint": `${cell.tint}%` } as CSSProperties;
                const isSelected = selected != null && selected.spot === row.spot && selected.act === cell.act;
                return (
                  <td key={cell.act}>
                    {onPick ? (
                      <button
                        type="button"
                        className={className}
                        style={style}
                        aria-label={label}
                        aria-pressed={isSelected}
                        onClick={() => onPick({ spot: row.spot, act: cell.act })}
                      >
                        {cellContent(cell)}
                      </button>
                    ) : (
                      <div className={className} style={style} aria-label={label} role="group">
                        {cellContent(cell)}
                      </div>
                    )}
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
