// The results by level, buy-in or tournament name, with the tab kept in the
// route.

import type { SummaryAnswer } from "../../analysis/summary";
import { navigate, routeHref, useRouteQuery } from "../../navigation";
import { useI18n } from "../../i18n";
import { DivergingBar, RowLink, SegmentedChoice, SignedNumber, rowClick, useNumberFormat } from "../../widgets";
import {
  RESULT_TABS,
  buyinLabel,
  hasTournamentsColumn,
  resultRows,
  resultTabOf,
  type ReportsAnswer,
  type ResultTab,
} from "./reports";

export function ResultsTable({ reports, summary }: { reports: ReportsAnswer; summary: SummaryAnswer }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const query = useRouteQuery();
  const tab = resultTabOf(query.rtab);
  const rows = resultRows(tab, reports, summary);
  const withTournaments = hasTournamentsColumn(tab);
  const max = Math.max(1, ...rows.map(({ row }) => Math.abs(Number(row.bb100) || 0)));
  const choose = (next: ResultTab) => navigate("reports", { ...query, rtab: next === "level" ? "" : next });
  const label = (grp: string) => {
    switch (tab) {
      case "level":
        return t("rp.level_n", { v: grp });
      case "buyin":
        return buyinLabel(grp);
      case "stack":
        return `${grp} bb`;
      case "table":
        return grp === "HU" ? t("an.f.heads_up") : t("an.f.n_players", { r: grp });
      default:
        return grp;
    }
  };
  return (
    <div className="rp-results">
      <div className="rp-detail-head">
        <h3 className="card-title">{t("rp.results")}</h3>
        <SegmentedChoice
          value={tab}
          label={t("rp.results_by")}
          options={RESULT_TABS.map((value) => ({ value, label: t(`rp.tab.${value}`) }))}
          onChange={choose}
        />
      </div>
      {rows.length === 0 ? (
        <p className="muted">{t("an.empty")}</p>
      ) : (
        <div className="rp-table-wrap">
          <table className="dtable rp-results-table">
            <thead>
              <tr>
                <th scope="col">{t(`rp.tab.${tab}`)}</th>
                <th scope="col">{t("rp.col.hands")}</th>
                {withTournaments && <th scope="col">{t("rp.col.tournaments")}</th>}
                <th scope="col">{t("rp.col.bb100")}</th>
                <th scope="col" aria-hidden="true" />
                <th scope="col">{t("rp.col.ev_bb100")}</th>
                <th scope="col">{t("rp.col.won")}</th>
                <th scope="col">{t("rp.col.vpip")}</th>
                <th scope="col">{t("rp.col.pfr")}</th>
              </tr>
            </thead>
            <tbody>
              {rows.map(({ row, link }) => {
                const text = label(String(row.grp));
                const href = link === null ? null : routeHref("hands", link);
                return (
                  <tr key={String(row.grp)} {...(href === null ? {} : rowClick(href))}>
                    <td className="rp-group">{href === null ? text : <RowLink href={href} label={text} />}</td>
                    <td className="num">{format.int(row.hands)}</td>
                    {withTournaments && <td className="num">{format.int(row.tournaments ?? 0)}</td>}
                    <td className="num">
                      <SignedNumber v={row.bb100} />
                    </td>
                    <td className="rp-bar-cell">
                      <DivergingBar v={row.bb100} max={max} />
                    </td>
                    <td className="num">
                      <SignedNumber v={row.ev_bb100} />
                    </td>
                    <td className="num">
                      <SignedNumber v={row.net_bb} digits={0} />
                    </td>
                    <td className="num">{format.one(row.vpip)}</td>
                    <td className="num">{format.one(row.pfr)}</td>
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
