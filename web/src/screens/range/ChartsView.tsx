// The charts view: the pickers of a reference chart (kind, hero's seat,
// opener, depth), the comparison with the chart picked, and the audit of all
// charts.

import { analysisGate, type useAnalysis } from "../../analysis";
import { useI18n } from "../../i18n";
import type { QueryValues } from "../../navigation";
import { ChipRow, TitledCard } from "../../widgets";
import { ChartAudit } from "./ChartAudit";
import { ChartCompare } from "./ChartCompare";
import type { RangeQuery } from "./query";
import { CHART_KINDS, depthText, pickChart, positionText, type ChartHead } from "./range";
import { readRangeCharts } from "./rangeAnswers";

export function ChartsView({
  q,
  set,
  charts,
}: {
  q: RangeQuery;
  set: (p: QueryValues) => void;
  charts: ReturnType<typeof useAnalysis>;
}) {
  const { t } = useI18n();
  const gate = analysisGate([charts]);
  if (gate !== null) return gate;
  const data = readRangeCharts(charts.data);
  if (!data.available) {
    return (
      <TitledCard id="rg-no-pack-title" className="rg-no-pack" title={t("rg.no_pack")} sub={t("rg.no_pack_body")} />
    );
  }
  const pick = pickChart(data.charts, q);
  const decisionsOf = (list: readonly ChartHead[]) => list.reduce((s, c) => s + c.n, 0);
  const withN = (label: string, n: number) => (n > 0 ? `${label} · ${n}` : label);
  const ofKind = data.charts.filter((c) => c.kind === pick.kind);
  const ofHero = ofKind.filter((c) => c.hero === pick.hero);
  return (
    <>
      <div className="rg-controls">
        <ChipRow
          label={t("rg.kind")}
          value={pick.kind as string}
          options={CHART_KINDS.map((k) => ({
            value: k as string,
            label: withN(t(`rg.kind.${k}`), decisionsOf(data.charts.filter((c) => c.kind === k))),
          }))}
          onChange={(bk) => set({ view: "charts", bk, bh: "", bv: "", bd: "" })}
        />
        {pick.kind !== "vs_limp" && pick.heroes.length > 0 && (
          <ChipRow
            label={t("rg.hero")}
            value={pick.hero ?? ""}
            options={pick.heroes.map((h) => ({
              value: h,
              label: withN(positionText(h), decisionsOf(ofKind.filter((c) => c.hero === h))),
            }))}
            onChange={(bh) => set({ view: "charts", bh, bv: "", bd: "" })}
          />
        )}
        {pick.kind === "vs_open" && pick.openers.length > 0 && (
          <ChipRow
            label={t("rg.opener")}
            value={pick.opener ?? ""}
            options={pick.openers.map((v) => ({
              value: v ?? "",
              label: withN(positionText(v), decisionsOf(ofHero.filter((c) => c.vs === v))),
            }))}
            onChange={(bv) => set({ view: "charts", bv, bd: "" })}
          />
        )}
        {pick.depths.length > 0 && (
          <ChipRow
            label={t("rg.stack")}
            value={pick.current?.id ?? ""}
            options={pick.depths.map((c) => ({
              value: c.id,
              label: withN(`${depthText(c)}${c.suspect ? " ⚠" : ""}`, c.n),
            }))}
            onChange={(id) => set({ view: "charts", bd: data.charts.find((c) => c.id === id)?.depth ?? "" })}
          />
        )}
      </div>
      {pick.current === null ? (
        <p className="card muted">{t("rg.no_chart")}</p>
      ) : (
        <ChartCompare key={pick.current.id} chart={pick.current} />
      )}
      <ChartAudit data={data} set={set} />
    </>
  );
}
