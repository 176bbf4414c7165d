// The range screen's lead: the spots furthest off the reference charts, or,
// without charts, rules of thumb from the hero's own results and frequencies.

import { rangeCompareRoute, useAnalysis, type AnalysisResult } from "../../analysis";
import { useI18n } from "../../i18n";
import { routeHref, type QueryValues } from "../../navigation";
import { keyActivate, rowClick, useNumberFormat } from "../../widgets";
import { cellHandsQuery, type RangeQuery } from "./query";
import { sharePct } from "./cellInk";
import { unusualFrequencies } from "./frequencies";
import {
  chartLead,
  costlyHands,
  depthText,
  deviationSummary,
  onChartShare,
  pickChart,
  positionText,
  situationText,
  type LeadItem,
} from "./range";
import { readComparison, readMatrix, readRangeCells, readRangeCharts, type RangeCharts } from "./rangeAnswers";

export interface RangeLeadProps {
  q: RangeQuery;
  set: (patch: QueryValues) => void;
  charts: AnalysisResult<unknown>;
  range: AnalysisResult<unknown>;
}

function LeadDetail({ item }: { item: LeadItem }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const answer = useAnalysis<unknown>(rangeCompareRoute(item.target.id));
  if (answer.data === null) return <p className="faint rg-lead-detail">…</p>;
  if (item.main === null) return null;
  const s = deviationSummary(readComparison(answer.data).deviations, item.main);
  if (s.n === 0) return null;
  const parts = [t("rg.lead.at", { depth: depthText(item.target) })];
  if (s.group !== null) parts.push(t("rg.lead.mostly", { g: t(`rg.grp.${s.group}`), p: fmt.int(s.groupShare) }));
  let text = parts.join(" ");
  if (s.classes.length > 0) text += ` (${s.classes.join(", ")})`;
  if (item.main !== "tight") text += ` · ${t("rg.lead.ev")} ${fmt.signed(s.ev, 1)} bb`;
  return <p className="faint rg-lead-detail">{text}</p>;
}

function ChartLead({ data, q, set }: { data: RangeCharts; q: RangeQuery; set: (patch: QueryValues) => void }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const share = onChartShare(data.charts);
  const items = chartLead(data.charts);
  // The chart the charts view shows now, whether the route names it or it is picked by default.
  const shownId = q.view === "charts" ? pickChart(data.charts, q).current?.id : undefined;
  return (
    <section className="card lead-card rg-lead" aria-labelledby="rg-lead-title">
      <h2 id="rg-lead-title" className="card-title">
        {t("rg.lead.title")}
      </h2>
      <p className="muted">{t("rg.lead.sub", { p: share.p === null ? "—" : fmt.int(share.p), n: share.n })}</p>
      {items.length === 0 ? (
        <p className="muted">{t("rg.lead.none")}</p>
      ) : (
        <ol className="rg-lead-list">
          {items.map((item) => {
            const first = item.depths[0];
            const last = item.depths[item.depths.length - 1];
            const depth = item.depths.length === 1 ? depthText(first) : `${first.depth}–${last.depth} bb`;
            const main = item.main === "loose" && item.kind === "open" ? "loose_open" : item.main;
            const shown = item.target.id === shownId;
            return (
              <li key={item.target.id} className="rg-lead-item">
                <div className="rg-lead-head">
                  <strong>{situationText(t, item.target)}</strong>
                  <span className="muted">{depth}</span>
                  <span className="num">
                    {fmt.int(sharePct(item.ok, item.n))}% {t("rg.lead.on_chart")}
                  </span>
                </div>
                <p>
                  {main !== null &&
                    t(`rg.lead.v.${main}`, { p: fmt.one(sharePct(item.counts[item.main ?? ""] ?? 0, item.n)) })}{" "}
                  {t("rg.lead.of", { off: item.off, n: item.n })}
                </p>
                <LeadDetail item={item} />
                <div className="rg-lead-actions">
                  <button
                    type="button"
                    className="btn"
                    aria-pressed={shown}
                    onClick={() =>
                      set({
                        view: "charts",
                        bk: item.target.kind,
                        bh: item.target.hero,
                        bv: item.target.vs ?? "",
                        bd: item.target.depth,
                      })
                    }
                  >
                    {t("rg.lead.show", { depth: depthText(item.target) })}
                  </button>
                  <a className="link" href={routeHref("hands", { chart: item.target.id })}>
                    {t("rg.lead.hands")}
                  </a>
                </div>
              </li>
            );
          })}
        </ol>
      )}
    </section>
  );
}

function HeuristicLead({
  q,
  set,
  range,
}: {
  q: RangeQuery;
  set: (patch: QueryValues) => void;
  range: AnalysisResult<unknown>;
}) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const reports = useAnalysis<unknown>("reports");
  const costly = range.data === null ? [] : costlyHands(readRangeCells(range.data));
  const unusual = reports.data === null ? [] : unusualFrequencies(readMatrix(reports.data));
  const sel = `${q.pos === "" ? t("rg.all") : positionText(q.pos)} · ${q.sit === "all" ? t("rg.all") : t(`rp.sit.${q.sit}`)}`;
  return (
    <section className="card lead-card neutral rg-lead" aria-labelledby="rg-lead-title">
      <div className="rg-lead-title">
        <h2 id="rg-lead-title" className="card-title">
          {t("rg.lead.title")}
        </h2>
        <span className="pill small neutral">{t("rg.lead.heur")}</span>
      </div>
      <p className="faint">{t("rg.lead.heur_note")}</p>
      <div className="rg-lead-cols">
        <div>
          <h3 className="section-label">{t("rg.lead.costly", { sel })}</h3>
          {costly.length === 0 ? (
            <p className="muted">{t("rg.lead.costly_none")}</p>
          ) : (
            <table className="dtable">
              <tbody>
                {costly.map((c) => (
                  <tr key={c.cls} {...rowClick(routeHref("hands", cellHandsQuery(q, c.cls)))}>
                    <td>
                      <strong>{c.cls}</strong> · {t("rg.lead.played", { p: fmt.int(sharePct(c.r + c.c, c.n)) })}
                    </td>
                    <td className="num neg">{fmt.signed(c.ev_bb, 1)} bb</td>
                    <td className="num muted">{t("an.n", { n: c.n })}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </div>
        <div>
          <h3 className="section-label">{t("rg.lead.mix")}</h3>
          {unusual.length === 0 ? (
            <p className="muted">{t("rg.lead.mix_none")}</p>
          ) : (
            <table className="dtable">
              <tbody>
                {unusual.map((u) => (
                  <tr
                    key={`${u.pos}-${u.sit}-${u.measure}`}
                    className="row-click"
                    {...keyActivate(() => set({ view: "", pos: u.pos, sit: u.sit === "unopened" ? "" : u.sit }))}
                  >
                    <td>
                      {positionText(u.pos)} · {t(`rp.sit.${u.sit}`)}: {t(`rg.lead.m.${u.measure}`)}{" "}
                      <strong className="num">{fmt.one(u.share)}%</strong>
                    </td>
                    <td className="muted">{t("rg.lead.usual", { lo: u.lo, hi: u.hi })}</td>
                    <td className="num muted">{t("an.n", { n: u.n })}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </div>
      </div>
    </section>
  );
}

export function RangeLead({ q, set, charts, range }: RangeLeadProps) {
  if (charts.data === null || charts.data === undefined) return null;
  const data = readRangeCharts(charts.data);
  return data.available ? <ChartLead data={data} q={q} set={set} /> : <HeuristicLead q={q} set={set} range={range} />;
}
