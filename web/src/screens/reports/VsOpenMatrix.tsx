// The hero's play against an open, by position and the opener's position.

import { navigate } from "../../navigation";
import { useI18n } from "../../i18n";
import { ActionLegend, actionMix, positionLabel, useNumberFormat } from "../../widgets";
import { POSITION_ORDER, type VsOpenCell } from "./reports";
import { DecisionMatrix, share } from "./DecisionMatrix";

export function VsOpenMatrix({ cells }: { cells: readonly VsOpenCell[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  return (
    <DecisionMatrix
      cells={cells}
      columnOf={(cell) => cell.vs}
      columnOrder={POSITION_ORDER}
      columnLabel={positionLabel}
      className="rp-matrix vs"
      head={
        <div className="rp-detail-head">
          <h3 className="card-title">{t("rp.vs_open")}</h3>
          <ActionLegend check={false} />
        </div>
      }
      cellLabel={(cell, pos, vs) =>
        `${t("rp.vs_cell", { hero: positionLabel(pos), opener: positionLabel(vs) })}: ${actionMix(
          cell,
          format.int,
          t,
        )} · ${format.signed(cell.net_bb, 0)} bb`
      }
      cellBody={(cell, n) => (
        <span className="rp-cell-mix">
          3B {format.int(share(cell.r, n))}% · F {format.int(share(cell.f, n))}%
        </span>
      )}
      open={(pos, vs) => navigate("hands", { pos, sit: "vs_open", vs_pos: vs })}
    />
  );
}
