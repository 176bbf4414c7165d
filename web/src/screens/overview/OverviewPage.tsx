// The overview: today's focus, the form of the last 30 days, key figures,
// the results graph, money, the top leaks and results by position.

import "./overview.css";
import { FilterMenu, analysisGate, anyLoading, useAnalysis, useAnalysisFilters, useScopeLabel } from "../../analysis";
import { hasDateFilter, useRecentSummary, type MetaAnswer, type SummaryAnswer } from "../../analysis/summary";
import { routeHref } from "../../navigation";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import {
  LineChart,
  RowLink,
  SignedNumber,
  StatStrip,
  positionLabel,
  rowClick,
  useNumberFormat,
  workerTimeText,
  type StripItem,
} from "../../widgets";
import { FormCard } from "./FormCard";
import { LeakFocusCard } from "./LeakFocusCard";
import { LeaksCard } from "./LeaksCard";
import { MoneyCard } from "./MoneyCard";
import { reduceSeries } from "./overview";

function signTone(v: number | null | undefined): string | undefined {
  return typeof v === "number" && Number.isFinite(v) ? (v >= 0 ? "pos" : "neg") : undefined;
}

function percent(format: ReturnType<typeof useNumberFormat>, v: number | null | undefined): string {
  const text = format.one(v);
  return typeof v === "number" && Number.isFinite(v) ? `${text}%` : text;
}

function KeyFigures({ summary }: { summary: SummaryAnswer }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const stats = summary.stats ?? {};
  const sample = (n: number | null | undefined) => (typeof n === "number" ? t("an.n", { n }) : undefined);
  const items: StripItem[] = [
    {
      label: t("ov.hands"),
      value: format.int(summary.hands ?? 0),
      sub: t("ov.tournaments_n", { n: summary.tournaments ?? 0 }),
    },
    { label: t("ov.won_bb"), value: format.signed(summary.net_bb), tone: signTone(summary.net_bb) },
    { label: t("ov.ev_bb"), value: format.signed(summary.ev_bb), tone: signTone(summary.ev_bb) },
    {
      label: t("ov.bb100"),
      value: format.signed(stats.bb100?.v),
      tone: signTone(stats.bb100?.v),
      sub: t("ov.ev_bb100", { v: format.signed(stats.ev_bb100?.v) }),
    },
    { label: t("ov.vpip"), value: percent(format, stats.vpip?.v), sub: sample(stats.vpip?.n) },
    { label: t("ov.pfr"), value: percent(format, stats.pfr?.v) },
    { label: t("ov.three_bet"), value: percent(format, stats.three_bet?.v), sub: sample(stats.three_bet?.n) },
    { label: t("ov.cbet"), value: percent(format, stats.cbet?.v), sub: sample(stats.cbet?.n) },
  ];
  return <StatStrip items={items} />;
}

function ResultsGraph({ summary }: { summary: SummaryAnswer }) {
  const { t, dateShort } = useI18n();
  const graph = Array.isArray(summary.graph) ? summary.graph : [];
  const points = reduceSeries(graph);
  const first = graph[0]?.t;
  const last = graph[graph.length - 1]?.t;
  return (
    <section className="card ov-graph" aria-labelledby="ov-graph-title">
      <h2 id="ov-graph-title" className="card-title">
        {t("ov.graph")}
      </h2>
      <p className="card-sub muted">{t("ov.graph_sub")}</p>
      {points.length === 0 ? (
        <p className="muted">{t("an.empty")}</p>
      ) : (
        <LineChart
          series={[
            { key: "net", label: t("an.net"), cls: "net", values: points.map((p) => p.net) },
            { key: "ev", label: t("an.ev"), cls: "ev", values: points.map((p) => p.ev) },
          ]}
          xLabels={[dateShort(workerTimeText(first)), dateShort(workerTimeText(last))]}
        />
      )}
    </section>
  );
}

function ByPosition({ summary }: { summary: SummaryAnswer }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const rows = (summary.by_position ?? []).filter((row) => (Number(row.hands) || 0) > 0);
  return (
    <section className="card ov-positions" aria-labelledby="ov-positions-title">
      <h2 id="ov-positions-title" className="card-title">
        {t("ov.by_position")}
      </h2>
      {rows.length === 0 ? (
        <p className="muted">{t("an.empty")}</p>
      ) : (
        <table className="table dtable ov-pos-table">
          <thead>
            <tr>
              <th scope="col">{t("ov.col.pos")}</th>
              <th scope="col">{t("ov.col.hands")}</th>
              <th scope="col">{t("ov.vpip")}</th>
              <th scope="col">{t("ov.pfr")}</th>
              <th scope="col">{t("an.net")}</th>
              <th scope="col">{t("ov.col.ev")}</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => {
              const href = routeHref("hands", { pos: row.key });
              return (
                <tr key={row.key} {...rowClick(href)}>
                  <td>
                    <RowLink href={href} label={t("ov.open_pos", { pos: positionLabel(row.key) })}>
                      <strong>{positionLabel(row.key)}</strong>
                    </RowLink>
                  </td>
                  <td className="num">{format.int(row.hands)}</td>
                  <td className="num">{format.one(row.stats?.vpip?.v)}</td>
                  <td className="num">{format.one(row.stats?.pfr?.v)}</td>
                  <td className="num">
                    <SignedNumber v={row.net_bb} />
                  </td>
                  <td className="num">
                    <SignedNumber v={row.ev_bb} />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </section>
  );
}

export function OverviewPage() {
  const { t, dateShort } = useI18n();
  const scope = useScopeLabel();
  const filters = useAnalysisFilters();
  const meta = useAnalysis<MetaAnswer>("meta", {}, { scoped: false });
  const summary = useAnalysis<SummaryAnswer>("summary");
  const recent = useRecentSummary(meta.data);
  const data = summary.data;
  const dated = hasDateFilter(filters);

  const subtitle =
    data === null
      ? scope
      : t("ov.subtitle", {
          scope,
          hands: t("an.n_hands", { count: data.hands ?? 0 }),
          from: dateShort(workerTimeText(meta.data?.first_hand)),
          to: dateShort(workerTimeText(meta.data?.last_hand)),
        });
  const header = <PageHeader title={t("ov.title")} subtitle={subtitle} actions={<FilterMenu />} />;
  const gate = analysisGate([summary]);
  if (gate !== null || data === null) {
    return (
      <div className="an-page ov-page">
        {header}
        {gate}
      </div>
    );
  }
  const recentData = recent.from !== null && recent.result.error === null ? recent.result.data : null;
  const busy = anyLoading([summary, meta]) || (recent.from !== null && recent.result.loading);
  return (
    <div className={classNames("an-page ov-page", busy && "is-busy")} aria-busy={busy}>
      {header}
      <div className="ov-lead">
        <LeakFocusCard leaks={data.leaks} />
        <FormCard all={data} recent={recentData} from={recent.from} dated={dated} />
      </div>
      <KeyFigures summary={data} />
      <div className="ov-row ov-row-graph">
        <ResultsGraph summary={data} />
        <MoneyCard money={data.money} />
      </div>
      <div className="ov-row">
        <LeaksCard leaks={data.leaks} />
        <ByPosition summary={data} />
      </div>
    </div>
  );
}
