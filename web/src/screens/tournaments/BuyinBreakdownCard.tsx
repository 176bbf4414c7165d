// The card of profit by buy-in level: the best and worst levels, which to
// play and which to avoid, and a table of every level.

import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { TableHead, TitledCard, signClass, useNumberFormat } from "../../widgets";
import { levelText, signedMoney, signedPct } from "./tournamentTexts";
import { buyinBreakdown, type BuyinLevel, type TournamentEntry } from "./tournaments";

export function BuyinBreakdownCard({ entries }: { entries: readonly TournamentEntry[] }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const bd = buyinBreakdown(entries);
  const levelLine = (key: string, level: BuyinLevel) => (
    <div className="tn-bd-level">
      <span className="tn-bd-level-key">{t(key)}</span>
      <strong>{levelText(fmt, level)}</strong>
      <span className={signClass(level.roi)}>ROI {signedPct(fmt, level.roi)}</span>
      <span className="muted">
        <span className={signClass(level.profit)}>{signedMoney(fmt, level.profit, level.currency)}</span> ·{" "}
        {t("tn.bd.sample", { n: level.entries })}
      </span>
      {!level.meaningful && <span className="pill small neutral">{t("tn.bd.small_tag")}</span>}
    </div>
  );
  const verdict = (key: string, level: BuyinLevel) =>
    t(key, { band: levelText(fmt, level), roi: fmt.signed(level.roi), n: level.entries });
  const inProfit = bd.play !== null;
  return (
    <TitledCard id="tn-bd-title" className="tn-bd" title={t("tn.bd.title")}>
      {bd.paid === 0 ? (
        <p className="muted">{t("tn.bd.none")}</p>
      ) : (
        <>
          <p className="muted">{t("tn.bd.coverage", { paid: bd.paid, total: entries.length })}</p>
          <div className="tn-bd-levels">
            {bd.best !== null && levelLine("tn.bd.best", bd.best)}
            {bd.worst !== null && levelLine("tn.bd.worst", bd.worst)}
          </div>
          {bd.play !== null && <p className="tn-bd-verdict good">{verdict("tn.bd.play", bd.play)}</p>}
          {bd.avoid !== null && <p className="tn-bd-verdict crit">{verdict("tn.bd.avoid", bd.avoid)}</p>}
          {!bd.anyMeaningful && <p className="muted">{t("tn.bd.small", { min: 30 })}</p>}
          {bd.anyMeaningful && !inProfit && <p className="muted">{t("tn.bd.no_play", { min: 30 })}</p>}
          {bd.anyMeaningful && <p className="faint tn-note">{t("tn.bd.caveat", { min: 30 })}</p>}
          <div className="tn-table-wrap">
            <table className="dtable tn-bd-table" aria-label={t("tn.bd.table")}>
              <TableHead
                columns={[
                  { label: t("tn.bd.level") },
                  { label: t("tn.entries"), num: true },
                  { label: t("tn.itm_pct"), num: true },
                  { label: t("tn.profit"), num: true },
                  { label: t("tn.roi"), num: true },
                ]}
              />
              <tbody>
                {bd.levels.map((level) => (
                  <tr key={`${level.currency}-${level.band}`}>
                    <td>
                      {levelText(fmt, level)}
                      {!level.meaningful && <span className="faint"> · {t("tn.bd.small_tag")}</span>}
                    </td>
                    <td className="num">{fmt.int(level.entries)}</td>
                    <td className="num">{fmt.one(level.itmPct)}%</td>
                    <td className={classNames("num", signClass(level.profit))}>
                      {signedMoney(fmt, level.profit, level.currency)}
                    </td>
                    <td className={classNames("num", signClass(level.roi))}>{signedPct(fmt, level.roi)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </>
      )}
    </TitledCard>
  );
}
