// The opponent's results by position: his preflop shares and his result.

import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { SignedNumber, positionLabel, useNumberFormat } from "../../widgets";
import { thinStat } from "../../widgets/opponents";
import type { PositionRow } from "./types";

/** The by-position columns share the open-raise minimum sample. */
const POSITION_MIN_KEY = "rfi";

export function ByPositionTable({ rows }: { rows: readonly PositionRow[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const stat = (row: PositionRow, key: "vpip" | "pfr" | "rfi" | "three_bet") => {
    const value = row.stats?.[key];
    return (
      <td className={classNames("r num", thinStat(value, POSITION_MIN_KEY) && "faint")}>{format.one(value?.v)}</td>
    );
  };
  return (
    <section className="card pl-pos" aria-labelledby="pl-pos-title">
      <h2 id="pl-pos-title" className="card-title">
        {t("pl.pos.title")}
      </h2>
      {rows.length === 0 ? (
        <p className="muted">{t("pl.none")}</p>
      ) : (
        <table className="dtable">
          <thead>
            <tr>
              <th>{t("pl.pos.col.position")}</th>
              <th className="r">{t("pl.col.hands")}</th>
              <th className="r">{t("pl.col.vpip")}</th>
              <th className="r">{t("pl.col.pfr")}</th>
              <th className="r">{t("pl.pos.col.open")}</th>
              <th className="r">{t("pl.col.three_bet")}</th>
              <th className="r">{t("pl.pos.col.net")}</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.key}>
                <td>
                  <strong>{positionLabel(row.key)}</strong>
                </td>
                <td className="r num">{format.int(row.hands)}</td>
                {stat(row, "vpip")}
                {stat(row, "pfr")}
                {stat(row, "rfi")}
                {stat(row, "three_bet")}
                <td className="r num">
                  <SignedNumber v={row.net_bb} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
