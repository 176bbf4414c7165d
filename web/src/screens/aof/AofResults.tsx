// The All-in or Fold results: the summary strip, compliance with the chart,
// the tables of results by position, spot and stake, and the pool's all-in
// shares.

import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { CompareBar, SignedNumber, StatStrip, TableHead, TitledCard, signClass, useNumberFormat } from "../../widgets";
import { orderSpotKeys, parseAofSpot, spotText, type AofBlock, type AofSummary } from "./aof";
import { pctText, signedMoney, tone } from "./aofNumbers";

export function SummaryStrip({ total }: { total: AofBlock }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const luckSub =
    Math.abs(total.luck_bb) < 0.05 ? "aof.k.luck_even" : total.luck_bb > 0 ? "aof.k.luck_up" : "aof.k.luck_down";
  return (
    <StatStrip
      items={[
        {
          label: t("aof.k.hands"),
          value: fmt.int(total.hands),
          sub: total.allin_pct !== null ? t("aof.k.allin", { v: fmt.one(total.allin_pct) }) : undefined,
        },
        {
          label: t("aof.k.money"),
          value: signedMoney(fmt, total.money),
          tone: Math.abs(total.money) < 0.005 ? undefined : tone(total.money),
          sub: t("aof.k.money_h"),
        },
        {
          label: t("aof.k.bb100"),
          value: fmt.signed(total.bb100),
          tone: tone(total.bb100),
          sub: t("aof.k.net_bb", { v: fmt.signed(total.net_bb) }),
        },
        {
          label: t("aof.k.ev100"),
          value: fmt.signed(total.ev_bb100),
          tone: tone(total.ev_bb100),
          sub: t("aof.k.ev_bb", { v: fmt.signed(total.ev_bb) }),
        },
        { label: t("aof.k.luck"), value: fmt.signed(total.luck_bb), tone: tone(total.luck_bb), sub: t(luckSub) },
      ]}
    />
  );
}

export function ChartCard({ chart }: { chart: AofSummary["chart"] }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const base = (chart.followed?.hands ?? 0) + (chart.deviated?.hands ?? 0);
  const row = (key: "followed" | "deviated" | "too_loose" | "too_tight", strong: boolean, sub: boolean) => {
    const b = chart[key];
    if (b === undefined) return null;
    return (
      <tr key={key} className={classNames(sub && "aof-subrow")}>
        <th scope="row">{strong ? <strong>{t(`aof.chart.${key}`)}</strong> : t(`aof.chart.${key}`)}</th>
        <td className="num">{fmt.int(b.hands)}</td>
        <td className="num">{fmt.one((b.hands / base) * 100)}%</td>
        <td className="num">
          <SignedNumber v={b.bb100} />
        </td>
        <td className="num">
          <SignedNumber v={b.ev_bb100} />
        </td>
      </tr>
    );
  };
  return (
    <TitledCard id="aof-chart-title" title={t("aof.chart")} sub={t("aof.chart_sub")}>
      {base === 0 ? (
        <p className="muted">{t("aof.chart.none")}</p>
      ) : (
        <div className="aof-table-wrap">
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("aof.chart"), hidden: true },
                { label: t("aof.col.hands"), num: true },
                { label: t("aof.col.share"), num: true },
                { label: t("aof.col.bb100"), num: true },
                { label: t("aof.col.ev100"), num: true },
              ]}
            />
            <tbody>
              {row("followed", true, false)}
              {row("deviated", true, false)}
              {row("too_loose", false, true)}
              {row("too_tight", false, true)}
            </tbody>
          </table>
        </div>
      )}
    </TitledCard>
  );
}

export function BlockTable({
  rows,
  firstHead,
  usd = false,
}: {
  rows: ReadonlyArray<{ key: string; label: string; block: AofBlock }>;
  firstHead: string;
  usd?: boolean;
}) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  if (rows.length === 0) return <p className="muted">{t("aof.none")}</p>;
  return (
    <div className="aof-table-wrap">
      <table className="dtable">
        <TableHead
          columns={[
            { label: firstHead },
            { label: t("aof.col.hands"), num: true },
            { label: t("aof.col.allin"), num: true },
            { label: t("aof.col.result"), num: true },
            { label: t("aof.col.bb100"), num: true },
            { label: t("aof.col.ev100"), num: true },
            usd && { label: t("aof.col.usd"), num: true },
          ]}
        />
        <tbody>
          {rows.map(({ key, label, block }) => (
            <tr key={key}>
              <th scope="row">{label}</th>
              <td className="num">{fmt.int(block.hands)}</td>
              <td className="num">{pctText(fmt, block.allin_pct)}</td>
              <td className="num">
                <SignedNumber v={block.net_bb} />
              </td>
              <td className="num">
                <SignedNumber v={block.bb100} />
              </td>
              <td className="num">
                <SignedNumber v={block.ev_bb100} />
              </td>
              {usd && <td className={classNames("num", signClass(block.money))}>{signedMoney(fmt, block.money)}</td>}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function PoolCard({ pool }: { pool: AofSummary["pool"] }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const keys = orderSpotKeys(Object.keys(pool));
  return (
    <TitledCard id="aof-pool-title" title={t("aof.pool")} sub={t("aof.pool_sub")}>
      {keys.length === 0 ? (
        <p className="muted">{t("aof.pool.none")}</p>
      ) : (
        <div className="aof-table-wrap">
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("aof.col.position") },
                { label: t("aof.col.spot") },
                { label: t("aof.col.n"), num: true },
                { label: t("aof.col.allin"), num: true },
                { label: t("aof.col.allin"), hidden: true },
              ]}
            />
            <tbody>
              {keys.map((k) => {
                const spot = parseAofSpot(k);
                const row = pool[k];
                return (
                  <tr key={k}>
                    <th scope="row">{spot.position}</th>
                    <td>{spotText(t, spot)}</td>
                    <td className="num">{fmt.int(row.n)}</td>
                    <td className="num">{pctText(fmt, row.allin_pct)}</td>
                    <td className="aof-bar">
                      <CompareBar value={row.allin_pct} />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </TitledCard>
  );
}
