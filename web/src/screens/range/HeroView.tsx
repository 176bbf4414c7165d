// The hero view: the hero's preflop play on the starting-hand grid, by
// seat and situation, coloured by action mix or by result; a cell opens its
// hands.

import { useState } from "react";
import { analysisGate, type useAnalysis } from "../../analysis";
import { useI18n } from "../../i18n";
import { navigate, type QueryValues } from "../../navigation";
import { SegmentedChoice, TitledCard, useNumberFormat } from "../../widgets";
import { HeroControls } from "./HeroControls";
import { HeroLegend } from "./HeroLegend";
import { HeroSide } from "./HeroSide";
import { cellResult, heroCellView } from "./heroCells";
import { totalsOf } from "./MixList";
import { RangeGrid } from "./RangeGrid";
import { cellHandsQuery, type RangeQuery } from "./query";
import { readRangeCells } from "./rangeAnswers";

export function HeroView({
  q,
  set,
  range,
}: {
  q: RangeQuery;
  set: (p: QueryValues) => void;
  range: ReturnType<typeof useAnalysis>;
}) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const [active, setActive] = useState<string | null>(null);
  const controls = <HeroControls q={q} set={set} />;
  const gate = analysisGate([range]);
  if (gate !== null) {
    return (
      <>
        {controls}
        {gate}
      </>
    );
  }
  const cells = readRangeCells(range.data).filter((c) => c.n > 0);
  const byClass = new Map(cells.map((c) => [c.cls, c]));
  const total = totalsOf(cells);
  const max = Math.max(1, ...cells.map((c) => Math.abs(cellResult(c, q.mode))));
  const view = (cls: string) => {
    const cell = byClass.get(cls);
    return cell === undefined ? null : heroCellView(cell, q.mode, max, fmt, t);
  };
  const open = (cls: string) => navigate("hands", cellHandsQuery(q, cls));
  return (
    <>
      {controls}
      <TitledCard
        id="rg-hero-title"
        className="rg-hero"
        title={t("rg.hero_range")}
        sub={t("rg.hands_with_cards", { n: total.n })}
        actions={
          <SegmentedChoice
            label={t("rg.mode")}
            value={q.mode}
            options={[
              { value: "action", label: t("rg.mode.action") },
              { value: "result", label: t("rg.mode.result") },
              { value: "ev", label: t("rg.mode.ev") },
            ]}
            onChange={(mode) => set({ mode: mode === "action" ? "" : mode })}
          />
        }
      >
        {total.n === 0 ? (
          <p className="muted">{t("an.empty")}</p>
        ) : (
          <div className="rg-layout">
            <div>
              <RangeGrid
                label={t("rg.hero_range")}
                view={view}
                active={active}
                onActive={setActive}
                onActivate={open}
              />
              <HeroLegend mode={q.mode} />
            </div>
            <HeroSide active={active !== null ? byClass.get(active) : undefined} total={total} />
          </div>
        )}
      </TitledCard>
    </>
  );
}
