// The comparison of the hero's first decisions with one reference chart: the
// chart's grid and the hero's side by side, the side panel of the cell under
// the pointer, and the hands that left the chart.

import { useState } from "react";
import { analysisGate, rangeCompareRoute, useAnalysis } from "../../analysis";
import { Banner, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { navigate } from "../../navigation";
import { TitledCard, useNumberFormat } from "../../widgets";
import { CompareSide } from "./CompareSide";
import { DeviationsTable } from "./DeviationsTable";
import { RangeGrid, type CellView } from "./RangeGrid";
import { Swatch } from "./Swatch";
import { VerdictBadge } from "./VerdictBadge";
import {
  ACTION_LETTERS,
  STRONG_LETTERS,
  inkClasses,
  letterColour,
  plainInkClasses,
  shareGradient,
  shareSegments,
} from "./cellInk";
import { deviationMark } from "./deviationMark";
import { VERDICT_GLYPHS, VERDICT_KINDS, chartLetters, depthText, situationText, type ChartHead } from "./range";
import { readComparison, type ChartComparison } from "./rangeAnswers";

export function ChartCompare({ chart }: { chart: ChartHead }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const [active, setActive] = useState<string | null>(null);
  const answer = useAnalysis<unknown>(rangeCompareRoute(chart.id));
  const gate = analysisGate([answer]);
  if (gate !== null) return gate;
  const cmp: ChartComparison = readComparison(answer.data);
  const labels = cmp.act_labels;
  const chartLetterSet = new Set(chartLetters(cmp.chart.acts));
  const heroLetterSet = new Set(cmp.cells.flatMap((c) => Object.keys(c.acts)));
  const chartLegend = ACTION_LETTERS.filter((a) => chartLetterSet.has(a.letter));
  const heroLegend = ACTION_LETTERS.filter((a) => chartLetterSet.has(a.letter) || heroLetterSet.has(a.letter));
  const cells = new Map(cmp.cells.map((c) => [c.cls, c]));
  const heroPlayed = cmp.n > 0;
  const title = `${situationText(t, cmp.chart)} · ${depthText(cmp.chart)}`;

  const markOf = (cls: string) => {
    const mark = deviationMark(cells.get(cls));
    if (mark === null) return { className: undefined, corner: undefined, label: "" };
    if (mark.kind === "dim") return { className: "dim", corner: undefined, label: "" };
    return {
      className: `dv dv-${mark.kind}`,
      corner: VERDICT_GLYPHS[mark.kind],
      label: cmp.verdicts[mark.kind] ?? "",
    };
  };
  const chartView = (cls: string): CellView | null => {
    const letters = cmp.chart.acts[cls];
    if (letters === undefined || letters.length === 0) return null;
    const colour = letterColour(letters[0]);
    const mark = heroPlayed ? markOf(cls) : null;
    const first = labels[letters[0]] ?? letters[0];
    const fill = letters.length > 1 ? `color-mix(in srgb, ${colour} 55%, var(--tf-surface))` : colour;
    return {
      style: { background: fill },
      className: classNames(STRONG_LETTERS.has(letters[0]) && "strong", plainInkClasses(fill), mark?.className),
      corner: mark?.corner,
      label: mark !== null && mark.label !== "" ? `${first} · ${mark.label}` : first,
    };
  };
  const heroView = (cls: string): CellView | null => {
    const cell = cells.get(cls);
    if (cell === undefined || cell.n === 0) return null;
    const played = [...STRONG_LETTERS].reduce((s, l) => s + (cell.acts[l] ?? 0), 0);
    const mark = markOf(cls);
    const shares = heroLegend.map((a) => ({ colour: a.colour, count: cell.acts[a.letter] ?? 0 }));
    return {
      style: { background: shareGradient(shares, cell.n) },
      className: classNames(
        played / cell.n >= 0.5 && "strong",
        inkClasses(shareSegments(shares, cell.n)),
        mark.className,
      ),
      corner: mark.corner ?? fmt.int(cell.n),
      label: mark.label !== "" ? `n=${cell.n} · ${mark.label}` : `n=${cell.n}`,
    };
  };
  const openHero = (cls: string) => navigate("hands", { chart: chart.id, cards: cls });
  const legend = (items: typeof ACTION_LETTERS) => (
    <div className="action-legend rg-legend">
      {items.map((a) => (
        <span key={a.letter} className="legend-item">
          <Swatch colour={a.colour} /> {labels[a.letter] ?? a.letter}
        </span>
      ))}
    </div>
  );
  const kindsWithCount = VERDICT_KINDS.filter((k) => (cmp.by_verdict[k] ?? 0) > 0);
  return (
    <>
      {cmp.chart.suspect && <Banner tone="warn">{t("rg.suspect", { r: cmp.chart.suspect_reason ?? "" })}</Banner>}
      <div className="rg-compare">
        <TitledCard
          id="rg-chart-title"
          title={t("rg.chart_title", { title })}
          sub={cmp.chart.play_pct !== null ? t("rg.play_pct", { p: fmt.one(cmp.chart.play_pct) }) : undefined}
        >
          {legend(chartLegend)}
          <RangeGrid label={t("rg.chart_grid", { title })} view={chartView} active={active} onActive={setActive} />
          {cmp.chart.source !== "" && <p className="faint rg-source">{t("rg.source", { s: cmp.chart.source })}</p>}
        </TitledCard>
        <TitledCard id="rg-hero-actual" title={t("rg.hero_actual")} sub={t("rg.decisions_n", { n: cmp.n })}>
          {legend(heroLegend)}
          {heroPlayed ? (
            <RangeGrid
              label={t("rg.hero_grid")}
              view={heroView}
              active={active}
              onActive={setActive}
              onActivate={openHero}
            />
          ) : (
            <p className="muted">{t("rg.no_hands")}</p>
          )}
          <div className="rg-badges">
            {kindsWithCount.map((k) => (
              <VerdictBadge key={k} v={k} label={`${cmp.verdicts[k] ?? k} · ${cmp.by_verdict[k]}`} />
            ))}
          </div>
        </TitledCard>
        <CompareSide cmp={cmp} active={active} heroLegend={heroLegend} />
      </div>
      <TitledCard id="rg-dev-title" title={t("rg.dev_hands")} sub={t("rg.dev_sub")}>
        {cmp.deviations.length === 0 ? (
          <p className="muted">{t(heroPlayed ? "rg.no_dev" : "rg.no_hands")}</p>
        ) : (
          <div className="rg-table-wrap">
            <DeviationsTable
              deviations={cmp.deviations.slice(0, 60)}
              actLabels={labels}
              verdictLabel={(d) => cmp.verdicts[d.verdict] ?? d.verdict}
              handsQuery={(d) => ({ chart: chart.id, cards: d.cls, hact: d.raw_act })}
              rowKey={(d, i) => `${d.cls}-${d.raw_act}-${i}`}
            />
          </div>
        )}
      </TitledCard>
    </>
  );
}
