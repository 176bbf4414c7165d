// The hero view: the hero's preflop play on the starting-hand grid, by
// seat and situation, coloured by action mix or by result; a cell opens its
// hands.

import { useState } from "react";
import { analysisGate, type useAnalysis } from "../../analysis";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { navigate, type QueryValues } from "../../navigation";
import { ChipRow, SegmentedChoice, TitledCard, actionMix, useNumberFormat } from "../../widgets";
import { MIX_KEYS, MixList, totalsOf } from "./MixList";
import { RangeGrid, type CellView } from "./RangeGrid";
import { Swatch } from "./Swatch";
import { cellHandsQuery, type RangeQuery } from "./query";
import {
  ACTION_COLOURS,
  POSITION_CODES,
  SITUATIONS,
  inkClasses,
  positionText,
  readRangeCells,
  resultInk,
  resultTint,
  shareGradient,
  shareSegments,
} from "./range";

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
  const controls = (
    <div className="rg-controls">
      <ChipRow
        label={t("rp.col.pos")}
        value={q.pos}
        options={[
          { value: "", label: t("rg.all") },
          ...POSITION_CODES.map((p) => ({ value: p, label: positionText(p) })),
        ]}
        onChange={(pos) => set({ pos })}
      />
      <ChipRow
        label={t("rg.situation")}
        value={q.sit}
        options={[
          ...SITUATIONS.map((s) => ({ value: s as string, label: t(`rp.sit.${s}`) })),
          { value: "all", label: t("rg.all") },
        ]}
        onChange={(sit) => set({ sit: sit === "unopened" ? "" : sit })}
      />
    </div>
  );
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
  const max = Math.max(1, ...cells.map((c) => Math.abs(q.mode === "ev" ? c.ev_bb : c.net_bb)));
  const view = (cls: string): CellView | null => {
    const cell = byClass.get(cls);
    if (cell === undefined) return null;
    if (q.mode === "action") {
      const shares = [
        { colour: ACTION_COLOURS.raise, count: cell.r },
        { colour: ACTION_COLOURS.call, count: cell.c },
        { colour: ACTION_COLOURS.check, count: cell.x },
        { colour: ACTION_COLOURS.fold, count: cell.f },
      ];
      return {
        style: { background: shareGradient(shares, cell.n) },
        className: classNames((cell.r + cell.c) / cell.n >= 0.5 && "strong", inkClasses(shareSegments(shares, cell.n))),
        corner: fmt.int(cell.n),
        label: actionMix({ ...cell }, (share) => fmt.int(share), t),
      };
    }
    const value = q.mode === "ev" ? cell.ev_bb : cell.net_bb;
    const tint = resultTint(value, max);
    return {
      style: { background: tint.background },
      className: classNames(tint.strong && "strong", resultInk(tint.strong)),
      corner: fmt.signed(value, 0),
      label: t("rg.cell_result", { v: fmt.signed(value, 1), n: cell.n }),
    };
  };
  const open = (cls: string) => navigate("hands", cellHandsQuery(q, cls));
  const activeCell = active !== null ? byClass.get(active) : undefined;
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
              <div className="action-legend rg-legend">
                {q.mode === "action" ? (
                  MIX_KEYS.map(([, action]) => (
                    <span key={action} className="legend-item">
                      <Swatch colour={ACTION_COLOURS[action]} /> {t(`rp.act.${action}`)}
                    </span>
                  ))
                ) : (
                  <>
                    <span className="legend-item">
                      <Swatch colour="var(--rp-pos)" /> {t("rg.won")}
                    </span>
                    <span className="legend-item">
                      <Swatch colour="var(--rp-neg)" /> {t("rg.lost")}
                    </span>
                    <span className="legend-item faint">{t("rg.darker")}</span>
                  </>
                )}
                <span className="legend-item faint">{t("rg.click_hint")}</span>
              </div>
            </div>
            <aside className="rg-side" aria-live="polite">
              {activeCell !== undefined ? (
                <>
                  <h3 className="rg-side-cls">{activeCell.cls}</h3>
                  <MixList cell={activeCell} />
                  <p className="faint">{t("rg.click_hint")}</p>
                </>
              ) : (
                <>
                  <h3 className="rg-side-cls">{t("rg.summary")}</h3>
                  <MixList cell={total} />
                  <p className="faint">{t("rg.help")}</p>
                </>
              )}
            </aside>
          </div>
        )}
      </TitledCard>
    </>
  );
}
