// The profit curve of the entries in the order played, with its swings: the
// peak, the drawdown and the longest dry run.

import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import {
  DivergingBar,
  LineChart,
  MINUS,
  MISSING,
  TableHead,
  TitledCard,
  signClass,
  useNumberFormat,
  workerTimeText,
} from "../../widgets";
import { signedMoney, signedPct } from "./tournamentTexts";
import { profitCurve, type TournamentEntry } from "./tournaments";

export function ProfitCurveCard({ entries }: { entries: readonly TournamentEntry[] }) {
  const i18n = useI18n();
  const { t } = i18n;
  const fmt = useNumberFormat();
  const curve = profitCurve(entries);
  const { points } = curve;
  if (points.length < 2) return null;
  const short = (started: string) => i18n.dateShort(workerTimeText(started));
  const last = points[points.length - 1];
  const maxMonth = Math.max(1, ...curve.months.map((m) => Math.abs(m.profit)));
  const dd = curve.drawdown;
  return (
    <TitledCard
      id="tn-curve-title"
      className="tn-curve"
      title={t("tn.curve")}
      sub={t("tn.curve_sub", { n: points.length })}
    >
      <div className="tn-curve-body">
        <div className="tn-curve-chart">
          <LineChart
            series={[{ key: "net", label: t("tn.curve_series"), cls: "net", values: points.map((p) => p.cum) }]}
            xLabels={[short(points[0].started), short(last.started)]}
          />
          <dl className="tn-swings">
            <div>
              <dt>{t("tn.swing_now")}</dt>
              <dd className={signClass(last.cum)}>{signedMoney(fmt, last.cum)}</dd>
            </div>
            <div>
              <dt>{t("tn.swing_peak")}</dt>
              <dd>{fmt.cents(curve.peak)}</dd>
            </div>
            <div>
              <dt>{t("tn.swing_drawdown")}</dt>
              <dd>
                {dd === null || dd.amount === 0 ? (
                  MISSING
                ) : (
                  <>
                    <span className="neg">
                      {MINUS}
                      {fmt.cents(dd.amount)}
                    </span>{" "}
                    <span className="faint">
                      {t("tn.swing_range", { from: short(points[dd.from].started), to: short(points[dd.to].started) })}
                    </span>
                  </>
                )}
              </dd>
            </div>
            <div>
              <dt>{t("tn.swing_best")}</dt>
              <dd>
                {curve.best === null ? (
                  MISSING
                ) : (
                  <>
                    <span className="pos">{signedMoney(fmt, curve.best.profit)}</span>{" "}
                    <span className="faint">{curve.best.name}</span>
                  </>
                )}
              </dd>
            </div>
            <div>
              <dt>{t("tn.swing_dry")}</dt>
              <dd>{t("tn.swing_dry_n", { n: curve.dryRun })}</dd>
            </div>
          </dl>
        </div>
        <div className="tn-months">
          <h3 className="section-label">{t("tn.by_month")}</h3>
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("tn.month") },
                { label: t("tn.entries"), num: true },
                { label: t("tn.profit"), num: true },
                { label: t("tn.roi"), num: true },
                { label: t("tn.profit"), hidden: true },
              ]}
            />
            <tbody>
              {curve.months.map((m) => (
                <tr key={m.month}>
                  <td className="num">{`${m.month.slice(5, 7)}/${m.month.slice(0, 4)}`}</td>
                  <td className="num">{fmt.int(m.entries)}</td>
                  <td className={classNames("num", signClass(m.profit))}>{signedMoney(fmt, m.profit)}</td>
                  <td className={classNames("num", signClass(m.roi))}>{signedPct(fmt, m.roi)}</td>
                  <td className="tn-month-bar">
                    <DivergingBar v={m.profit} max={maxMonth} />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      </div>
      <p className="faint tn-note">{t("tn.curve_note")}</p>
    </TitledCard>
  );
}
