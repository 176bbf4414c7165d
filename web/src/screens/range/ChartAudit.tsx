// The audit below the charts: how often the hero kept to each chart, and the
// deviations across all charts that came up most.

import type { QueryValues } from "../../navigation";
import { useI18n } from "../../i18n";
import { MISSING, TableHead, TitledCard, keyActivate, useNumberFormat } from "../../widgets";
import { DeviationsTable } from "./DeviationsTable";
import { sharePct } from "./cellInk";
import { auditRows, depthText, onChartShare, situationText } from "./range";
import type { RangeCharts } from "./rangeAnswers";

export function ChartAudit({ data, set }: { data: RangeCharts; set: (p: QueryValues) => void }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const share = onChartShare(data.charts);
  const rows = auditRows(data.charts);
  const act = (letter: string) => data.act_labels[letter] ?? letter;
  return (
    <div className="rg-audit">
      <TitledCard
        id="rg-audit-title"
        title={t("rg.audit")}
        sub={`${t("rg.audit_sub", { p: share.p === null ? MISSING : fmt.int(share.p), n: share.n })} · ${t("rg.coverage", { a: data.covered, b: data.decisions })}`}
      >
        {rows.length === 0 ? (
          <p className="muted">{t("rg.no_hands")}</p>
        ) : (
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("rg.col.situation") },
                { label: t("rg.stack") },
                { label: t("rg.col.decisions"), num: true },
                { label: t("rg.col.on_chart"), num: true },
              ]}
            />
            <tbody>
              {rows.map((c) => (
                <tr
                  key={c.id}
                  className="row-click"
                  {...keyActivate(() => set({ view: "charts", bk: c.kind, bh: c.hero, bv: c.vs ?? "", bd: c.depth }))}
                >
                  <td>{situationText(t, c)}</td>
                  <td>{depthText(c)}</td>
                  <td className="num">{fmt.int(c.n)}</td>
                  <td className="num">
                    <strong>{fmt.int(sharePct(c.ok, c.n))}%</strong>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </TitledCard>
      <TitledCard id="rg-top-title" title={t("rg.top_dev")}>
        {data.top.length === 0 ? (
          <p className="muted">{t("rg.no_dev")}</p>
        ) : (
          <DeviationsTable
            deviations={data.top.slice(0, 25)}
            spotOf={(d) => `${situationText(t, d)} · ${depthText(d)}`}
            verdictLabel={(d) => `${act(d.chart_act)} → ${act(d.hero_act)}`}
            handsQuery={(d) => ({ chart: d.chart, cards: d.cls, hact: d.raw_act })}
            rowKey={(d, i) => `${d.chart}-${d.cls}-${i}`}
          />
        )}
      </TitledCard>
    </div>
  );
}
