// The range screen: the hero's preflop starting-hand play on the grid and,
// with a reference chart pack, the comparison of every first decision with
// the chart for its spot and depth.

import "./range.css";
import { useState } from "react";
import { FilterMenu, analysisGate, rangeCompareRoute, useAnalysis, useScopeLabel } from "../../analysis";
import { Banner, PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { navigate, routeHref, useRouteQuery, type QueryValues } from "../../navigation";
import {
  ChipRow,
  MISSING,
  SegmentedChoice,
  SignedNumber,
  TableHead,
  TitledCard,
  actionMix,
  keyActivate,
  rowClick,
  useNumberFormat,
} from "../../widgets";
import { RangeGrid, type CellView } from "./RangeGrid";
import { RangeLead } from "./RangeLead";
import { cellHandsQuery, readRangeQuery, type RangeQuery } from "./query";
import {
  ACTION_COLOURS,
  ACTION_LETTERS,
  CHART_KINDS,
  POSITION_CODES,
  SITUATIONS,
  STRONG_LETTERS,
  VERDICT_GLYPHS,
  VERDICT_KINDS,
  auditRows,
  chartLetters,
  depthText,
  deviationMark,
  letterColour,
  onChartShare,
  pickChart,
  positionText,
  readComparison,
  readRangeCells,
  readRangeCharts,
  inkClasses,
  plainInkClasses,
  resultInk,
  resultTint,
  shareGradient,
  shareSegments,
  sharePct,
  situationText,
  type ChartComparison,
  type ChartHead,
  type RangeCell,
  type RangeCharts,
} from "./range";

/** Navigates to the range route with the query and the patch (empty members dropped). */
export function useRangeQuery(): [RangeQuery, (patch: QueryValues) => void] {
  const raw = useRouteQuery();
  const set = (patch: QueryValues) => navigate("range", { ...raw, ...patch });
  return [readRangeQuery(raw), set];
}

export function VerdictBadge({ v, label }: { v: string; label: string }) {
  return (
    <span className={classNames("vbadge", v)}>
      <span aria-hidden="true">{VERDICT_GLYPHS[v] ?? ""}</span> {label}
    </span>
  );
}

function Swatch({ colour }: { colour: string }) {
  return <span className="swatch" style={{ background: colour }} aria-hidden="true" />;
}

// The hero view.

const MIX_KEYS = [
  ["r", "raise"],
  ["c", "call"],
  ["x", "check"],
  ["f", "fold"],
] as const;

function totalsOf(cells: readonly RangeCell[]): RangeCell {
  const total: RangeCell = { cls: "", n: 0, r: 0, c: 0, x: 0, f: 0, allin: 0, net_bb: 0, ev_bb: 0 };
  for (const c of cells) {
    total.n += c.n;
    total.r += c.r;
    total.c += c.c;
    total.x += c.x;
    total.f += c.f;
    total.allin += c.allin;
    total.net_bb += c.net_bb;
    total.ev_bb += c.ev_bb;
  }
  return total;
}

function MixList({ cell }: { cell: RangeCell }) {
  const { t } = useI18n();
  const { one, int } = useNumberFormat();
  return (
    <ul className="rg-mix">
      <li>
        {t("rg.times")} <strong className="num">{int(cell.n)}</strong>
      </li>
      {MIX_KEYS.filter(([k]) => cell[k] > 0).map(([k, action]) => (
        <li key={k}>
          <Swatch colour={ACTION_COLOURS[action]} /> {t(`rp.act.${action}`)}{" "}
          <span className="num">{one(sharePct(cell[k], cell.n))}%</span>
        </li>
      ))}
      {cell.allin > 0 && (
        <li className="faint">
          {t("rg.allin_of", { n: cell.allin })} <span className="num">{one(sharePct(cell.allin, cell.n))}%</span>
        </li>
      )}
      <li>
        {t("rp.col.net")} <SignedNumber v={cell.net_bb} suffix=" bb" />
      </li>
      <li>
        {t("an.ev")} <SignedNumber v={cell.ev_bb} suffix=" bb" />
      </li>
    </ul>
  );
}

function HeroView({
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

// The charts view.

function chartsHref(query: QueryValues): string {
  return routeHref("hands", query);
}

function ChartCompare({ chart }: { chart: ChartHead }) {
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
  const activeActs = active !== null ? cmp.chart.acts[active] : undefined;
  const activeCell = active !== null ? cells.get(active) : undefined;
  const onShare = cmp.n === 0 ? null : sharePct(cmp.ok, cmp.n);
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
        <aside className="card rg-side" aria-live="polite">
          {active !== null && activeActs !== undefined ? (
            <>
              <h3 className="rg-side-cls">{active}</h3>
              <p>
                {t("rg.chart_says")} <strong>{activeActs.map((l) => labels[l] ?? l).join(" / ")}</strong>
              </p>
              {cmp.chart.labels[active] !== undefined && <p className="muted">{cmp.chart.labels[active]}</p>}
              {activeCell !== undefined && activeCell.n > 0 ? (
                <>
                  <p>
                    {t("rg.times")} <strong className="num">{fmt.int(activeCell.n)}</strong>
                  </p>
                  <ul className="rg-mix">
                    {heroLegend
                      .filter((a) => (activeCell.acts[a.letter] ?? 0) > 0)
                      .map((a) => (
                        <li key={a.letter}>
                          <Swatch colour={a.colour} /> {labels[a.letter] ?? a.letter}{" "}
                          <span className="num">
                            {fmt.int(sharePct(activeCell.acts[a.letter], activeCell.n))}% ·{" "}
                            {fmt.int(activeCell.acts[a.letter])}
                          </span>
                        </li>
                      ))}
                  </ul>
                  <div className="rg-badges">
                    {VERDICT_KINDS.filter((k) => (activeCell.v[k] ?? 0) > 0).map((k) => (
                      <VerdictBadge key={k} v={k} label={`${cmp.verdicts[k] ?? k}: ${activeCell.v[k]}`} />
                    ))}
                  </div>
                  <p>
                    {t("rp.col.net")} <SignedNumber v={activeCell.net_bb} suffix=" bb" />
                  </p>
                </>
              ) : (
                <p className="muted">{t("rg.cell_none")}</p>
              )}
            </>
          ) : (
            <>
              <h3 className="rg-side-cls">{t("rg.hero_vs_chart")}</h3>
              <p className="rg-big num">{onShare === null ? MISSING : `${fmt.int(onShare)}%`}</p>
              <p className="muted">{t("rg.ok_decisions", { a: cmp.ok, b: cmp.n })}</p>
              <ul className="rg-mix">
                {VERDICT_KINDS.map((k) => (
                  <li key={k}>
                    <VerdictBadge v={k} label={cmp.verdicts[k] ?? k} />{" "}
                    <span className="num">{cmp.by_verdict[k] ?? 0}</span>
                  </li>
                ))}
              </ul>
              {cmp.approx > 0 && <p className="faint">{t("rg.approx", { n: cmp.approx })}</p>}
              <p className="faint">{t("rg.compare_help")}</p>
            </>
          )}
        </aside>
      </div>
      <TitledCard id="rg-dev-title" title={t("rg.dev_hands")} sub={t("rg.dev_sub")}>
        {cmp.deviations.length === 0 ? (
          <p className="muted">{t(heroPlayed ? "rg.no_dev" : "rg.no_hands")}</p>
        ) : (
          <div className="rg-table-wrap">
            <table className="dtable">
              <TableHead
                columns={[
                  { label: t("rg.col.class") },
                  { label: t("rg.col.chart") },
                  { label: t("rg.col.hero") },
                  { label: t("rg.col.verdict") },
                  { label: t("rg.col.times"), num: true },
                  { label: t("rp.col.net"), num: true },
                ]}
              />
              <tbody>
                {cmp.deviations.slice(0, 60).map((d, i) => (
                  <tr
                    key={`${d.cls}-${d.raw_act}-${i}`}
                    {...rowClick(chartsHref({ chart: chart.id, cards: d.cls, hact: d.raw_act }))}
                  >
                    <td>
                      <strong>{d.cls}</strong>
                    </td>
                    <td title={d.label}>{labels[d.chart_act] ?? d.chart_act}</td>
                    <td>{labels[d.hero_act] ?? d.hero_act}</td>
                    <td>
                      <VerdictBadge v={d.verdict} label={cmp.verdicts[d.verdict] ?? d.verdict} />
                    </td>
                    <td className="num">{fmt.int(d.n)}</td>
                    <td className="num">
                      <SignedNumber v={d.net_bb} />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </TitledCard>
    </>
  );
}

function ChartAudit({ data, set }: { data: RangeCharts; set: (p: QueryValues) => void }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const share = onChartShare(data.charts);
  const rows = auditRows(data.charts);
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
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("rg.col.situation") },
                { label: t("rg.col.class") },
                { label: t("rg.col.verdict") },
                { label: t("rg.col.times"), num: true },
                { label: t("rp.col.net"), num: true },
              ]}
            />
            <tbody>
              {data.top.slice(0, 25).map((d, i) => (
                <tr
                  key={`${d.chart}-${d.cls}-${i}`}
                  {...rowClick(chartsHref({ chart: d.chart, cards: d.cls, hact: d.raw_act }))}
                >
                  <td>
                    {situationText(t, d)} · {depthText(d)}
                  </td>
                  <td>
                    <strong>{d.cls}</strong>
                  </td>
                  <td>
                    <VerdictBadge
                      v={d.verdict}
                      label={`${data.act_labels[d.chart_act] ?? d.chart_act} → ${data.act_labels[d.hero_act] ?? d.hero_act}`}
                    />
                  </td>
                  <td className="num">{fmt.int(d.n)}</td>
                  <td className="num">
                    <SignedNumber v={d.net_bb} />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </TitledCard>
    </div>
  );
}

function ChartsView({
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

export function RangePage() {
  const { t } = useI18n();
  const scope = useScopeLabel();
  const [q, set] = useRangeQuery();
  const charts = useAnalysis<unknown>("range_charts");
  const range = useAnalysis<unknown>("range", { pos: q.pos, sit: q.sit === "all" ? "" : q.sit });
  const header = (
    <PageHeader
      title={t("rg.title")}
      subtitle={t("rg.subtitle", { scope })}
      actions={
        <>
          <SegmentedChoice
            label={t("rg.view")}
            value={q.view}
            options={[
              { value: "hero", label: t("rg.view.hero") },
              { value: "charts", label: t("rg.view.charts") },
            ]}
            onChange={(view) => set({ view: view === "hero" ? "" : view })}
          />
          <FilterMenu />
        </>
      }
    />
  );
  const shown = q.view === "charts" ? charts : range;
  const busy = shown.loading && shown.data !== null;
  return (
    <div className={classNames("an-page rg-page", busy && "is-busy")} aria-busy={busy}>
      {header}
      <RangeLead q={q} set={set} charts={charts} range={range} />
      {q.view === "charts" ? (
        <ChartsView q={q} set={set} charts={charts} />
      ) : (
        <HeroView q={q} set={set} range={range} />
      )}
    </div>
  );
}
