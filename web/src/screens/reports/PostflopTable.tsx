// Postflop play by position: continuation bets, folds to them, aggression,
// showdowns and the result.

import { routeHref } from "../../navigation";
import { useI18n } from "../../i18n";
import { RowLink, SignedNumber, positionLabel, rowClick, useNumberFormat } from "../../widgets";
import { statValue, type ReportsAnswer } from "./reports";

export function PostflopTable({ reports }: { reports: ReportsAnswer }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const rows = (reports.postflop_by_position ?? []).filter((row) => (Number(row.hands) || 0) > 0);
  return (
    <div>
      <h3 className="card-title">{t("rp.postflop")}</h3>
      <p className="card-sub muted">{t("rp.postflop_sub")}</p>
      {rows.length === 0 ? (
        <p className="muted">{t("an.empty")}</p>
      ) : (
        <div className="rp-table-wrap">
          <table className="dtable rp-postflop-table">
            <thead>
              <tr>
                <th scope="col">{t("rp.col.pos")}</th>
                <th scope="col">{t("rp.col.flops")}</th>
                <th scope="col">{t("rp.col.cbet")}</th>
                <th scope="col">{t("rp.col.fold_cbet")}</th>
                <th scope="col">{t("rp.col.af")}</th>
                <th scope="col">{t("rp.col.wtsd")}</th>
                <th scope="col">{t("rp.col.wsd")}</th>
                <th scope="col">{t("rp.col.bb100")}</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((row) => {
                const href = routeHref("hands", { pos: row.key, flags: "saw_flop" });
                const stat = (name: string) => statValue(row.stats?.[name]);
                return (
                  <tr key={row.key} {...rowClick(href)}>
                    <td>
                      <RowLink href={href} label={positionLabel(row.key)} />
                    </td>
                    <td className="num">{format.int(row.hands)}</td>
                    <td className="num">{format.one(stat("cbet"))}</td>
                    <td className="num">{format.one(stat("fold_to_cbet"))}</td>
                    <td className="num">{format.two(stat("af"))}</td>
                    <td className="num">{format.one(stat("wtsd"))}</td>
                    <td className="num">{format.one(stat("wsd"))}</td>
                    <td className="num">
                      <SignedNumber v={stat("bb100")} />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </div>
  );
}
