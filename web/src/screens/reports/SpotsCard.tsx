// Where the player wins and loses most preflop: the spots of the matrix that
// earn or cost the most.

import { navigate } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { positionLabel, useNumberFormat } from "../../widgets";
import { spotEarnCost, type MatrixCell, type Spot } from "./reports";

function SpotItem({ spot }: { spot: Spot }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const { cell } = spot;
  const open = () => navigate("hands", { pos: cell.pos, sit: cell.sit });
  return (
    <li>
      <button type="button" className="rp-spot" onClick={open}>
        <span className="rp-spot-name">
          {positionLabel(cell.pos)} · {t(`rp.sit.${cell.sit}`)}
        </span>
        <span className={classNames("rp-spot-ev num", spot.ev100 >= 0 ? "pos" : "neg")}>
          {format.signed(cell.ev_bb, 0)} bb
        </span>
        <span className="faint rp-spot-sub">
          {t("rp.ck.per100", { v: format.signed(spot.ev100) })} · {t("an.n", { n: cell.n })}
        </span>
      </button>
    </li>
  );
}

export function SpotsCard({ matrix }: { matrix: readonly MatrixCell[] | undefined }) {
  const { t } = useI18n();
  const { earn, cost } = spotEarnCost(matrix);
  if (earn.length === 0 && cost.length === 0) return null;
  const column = (title: string, spots: Spot[], note?: string) => (
    <div className="rp-spot-col">
      <h3 className="rp-eyebrow">{title}</h3>
      {note !== undefined && <p className="faint rp-spot-note">{note}</p>}
      {spots.length === 0 ? (
        <p className="muted">{t("rp.ck.spots_none")}</p>
      ) : (
        <ul className="rp-spot-list">
          {spots.map((spot) => (
            <SpotItem key={`${spot.cell.pos}|${spot.cell.sit}`} spot={spot} />
          ))}
        </ul>
      )}
    </div>
  );
  return (
    <section className="card rp-spots" aria-labelledby="rp-spots-title">
      <h2 id="rp-spots-title" className="card-title">
        {t("rp.ck.spots")}
      </h2>
      <p className="card-sub muted">{t("rp.ck.spots_sub")}</p>
      <div className="rp-spot-cols">
        {column(t("rp.ck.earn"), earn)}
        {column(t("rp.ck.cost"), cost, t("rp.ck.cost_note"))}
      </div>
    </section>
  );
}
