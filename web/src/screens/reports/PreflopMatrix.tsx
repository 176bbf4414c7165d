// The preflop matrix: the hero's first decision by position and situation.

import { navigate } from "../../navigation";
import { useI18n } from "../../i18n";
import { ActionLegend, SignedNumber, actionMix, positionLabel, useNumberFormat } from "../../widgets";
import { SITUATIONS, type MatrixCell } from "./reports";
import { DecisionMatrix, share } from "./DecisionMatrix";

export function PreflopMatrix({ matrix }: { matrix: readonly MatrixCell[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const situation = (sit: string) => t(`rp.sit.${sit}`);
  return (
    <DecisionMatrix
      cells={matrix}
      columnOf={(cell) => cell.sit}
      columnOrder={SITUATIONS}
      columnLabel={situation}
      className="rp-matrix"
      head={
        <div className="rp-detail-head">
          <div>
            <h3 className="card-title">{t("rp.matrix")}</h3>
            <p className="card-sub muted">{t("rp.matrix_sub")}</p>
          </div>
          <ActionLegend />
        </div>
      }
      cellLabel={(cell, pos, sit) =>
        `${positionLabel(pos)} · ${situation(sit)}: ${actionMix(cell, format.int, t)} · ${format.signed(
          cell.net_bb,
          0,
        )} bb · EV ${format.signed(cell.ev_bb, 0)} bb. ${t("rp.open_hands")}`
      }
      cellBody={(cell, n) => (
        <>
          <span className="rp-cell-mix">
            R {format.int(share(cell.r, n))}% · C {format.int(share(cell.c, n))}%
          </span>
          <span className="rp-cell-foot">
            <span className="faint">n {format.int(n)}</span>
            <SignedNumber v={cell.net_bb} digits={0} />
          </span>
        </>
      )}
      open={(pos, sit) => navigate("hands", { pos, sit })}
    />
  );
}
