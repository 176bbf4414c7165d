// Pure logic of the range screen: cell colours, chart choice and labels,
// verdicts, and the lead's chart groups and rules of thumb.

export const POSITION_CODES = ["UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN", "SB", "BB"] as const;
export const SITUATIONS = ["unopened", "limped", "vs_open", "vs_3bet", "vs_4bet"] as const;
export const CHART_KINDS = ["open", "vs_open", "vs_limp"] as const;
export type ChartKind = (typeof CHART_KINDS)[number];

/** Action letters of the charts in legend order, with their colour. */
export const ACTION_LETTERS: ReadonlyArray<{ letter: string; colour: string }> = [
  { letter: "R", colour: "var(--rp-raise)" },
  { letter: "3", colour: "var(--rp-raise)" },
  { letter: "J", colour: "var(--rp-allin)" },
  { letter: "C", colour: "var(--rp-call)" },
  { letter: "L", colour: "var(--rp-limp)" },
  { letter: "X", colour: "var(--rp-check)" },
  { letter: "F", colour: "var(--rp-fold)" },
];
/** Letters with which the hand is played. */
export const STRONG_LETTERS: ReadonlySet<string> = new Set(["R", "3", "J", "C"]);

export function letterColour(letter: string): string {
  return ACTION_LETTERS.find((a) => a.letter === letter)?.colour ?? "var(--rp-fold)";
}

export const VERDICT_KINDS = ["loose", "tight", "passive", "aggressive", "size"] as const;
export type VerdictKind = (typeof VERDICT_KINDS)[number];
export const VERDICT_GLYPHS: Readonly<Record<string, string>> = {
  loose: "+",
  tight: "−",
  passive: "↓",
  aggressive: "↑",
  size: "≈",
  ok: "✓",
};

export const ACTION_COLOURS = {
  raise: "var(--rp-raise)",
  call: "var(--rp-call)",
  check: "var(--rp-check)",
  fold: "var(--rp-fold)",
} as const;

/** 100 a ÷ b, 0 when b is 0. */
export function sharePct(a: number, b: number): number {
  return b === 0 ? 0 : (100 * a) / b;
}

function fixed2(v: number): string {
  return String(Math.round(v * 100) / 100);
}

/** A part of a cell's fill: a colour from one per cent to another of its width. */
export interface FillSegment {
  colour: string;
  from: number;
  to: number;
}

const REST_COLOUR = "var(--tf-surface-2)";

/**
 * The colour segments of a cell: each share s > 0 takes 100 s ÷ n per cent
 * after the ones before it (at most up to 100 %), the rest is the second
 * surface colour; no share gives the second surface colour whole.
 */
export function shareSegments(shares: ReadonlyArray<{ colour: string; count: number }>, n: number): FillSegment[] {
  const stops: FillSegment[] = [];
  let total = 0;
  for (const { colour, count } of shares) {
    if (!(count > 0) || n <= 0) continue;
    const to = Math.min(100, total + (100 * count) / n);
    stops.push({ colour, from: total, to });
    total = to;
  }
  if (stops.length === 0) return [{ colour: REST_COLOUR, from: 0, to: 100 }];
  if (total < 99.99) stops.push({ colour: REST_COLOUR, from: total, to: 100 });
  return stops;
}

/**
 * A background of consecutive colour segments (`shareSegments`); one
 * segment is its plain colour.
 */
export function shareGradient(shares: ReadonlyArray<{ colour: string; count: number }>, n: number): string {
  const stops = shareSegments(shares, n);
  if (stops.length === 1) return stops[0].colour;
  const parts = stops.map((s) => `${s.colour} ${fixed2(s.from)}% ${fixed2(s.to)}%`);
  return `linear-gradient(90deg, ${parts.join(", ")})`;
}

/**
 * The text colour that reads on a fill in both themes: "accent" the colour
 * on the accent, "light" and "dark" the same in both themes, "plain" the
 * theme's text colour; "plate" puts the text on a small plate of the
 * surface, for text that lies across fills that want different colours.
 */
export type Ink = "accent" | "light" | "dark" | "plain" | "plate";

const FILL_INKS: Readonly<Record<string, Ink>> = {
  [ACTION_COLOURS.raise]: "accent",
  "var(--rp-allin)": "accent",
  [ACTION_COLOURS.call]: "light",
  "var(--rp-limp)": "dark",
  [ACTION_COLOURS.check]: "plain",
  [ACTION_COLOURS.fold]: "plain",
  [REST_COLOUR]: "plain",
};

/** The ink of one fill colour; a colour mixed into the surface reads with the plain text colour. */
export function fillInk(colour: string): Ink {
  return FILL_INKS[colour] ?? "plain";
}

/** Where a cell's class label and its corner text lie, in per cent of its width. */
const LABEL_SPAN = [22, 78] as const;
const CORNER_SPAN = [78, 100] as const;

function inkOver(segments: readonly FillSegment[], [from, to]: readonly [number, number]): Ink {
  const inks = new Set(segments.filter((s) => s.to > from && s.from < to).map((s) => fillInk(s.colour)));
  if (inks.size === 1) return [...inks][0];
  return inks.size === 0 ? "plain" : "plate";
}

/** The classes that give a cell's label and corner the ink of the fill beneath them. */
export function inkClasses(segments: readonly FillSegment[]): string {
  return `ink-${inkOver(segments, LABEL_SPAN)} corner-${inkOver(segments, CORNER_SPAN)}`;
}

/** The ink classes of a cell in one colour. */
export function plainInkClasses(colour: string): string {
  return inkClasses([{ colour, from: 0, to: 100 }]);
}

/** The result colour of a value: the sign's colour mixed into the surface, stronger for larger values. */
export function resultTint(v: number, max: number): { background: string; strong: boolean } {
  const p = Math.round(12 + 70 * Math.sqrt(Math.min(1, Math.abs(v) / (max > 0 ? max : 1))));
  const colour = v >= 0 ? "var(--rp-pos)" : "var(--rp-neg)";
  return { background: `color-mix(in srgb, ${colour} ${p}%, var(--tf-surface))`, strong: p >= 55 };
}

/**
 * The ink of a result colour: the dark text once the colour is strong (a light
 * tint in the light theme, a bright one in the dark theme), else the plain text.
 */
export function resultInk(strong: boolean): string {
  return strong ? "ink-dark corner-dark" : "ink-plain corner-plain";
}

/** A chart as listed in `range_charts` (and the `chart` of a comparison). */
export interface ChartHead {
  id: string;
  kind: string;
  hero: string;
  vs: string | null;
  depth: number;
  depth_lo: number | null;
  depth_hi: number | null;
  n: number;
  ok: number;
  suspect: boolean;
  suspect_reason: string | null;
  by_verdict: Record<string, number>;
}

export function depthText(chart: Pick<ChartHead, "kind" | "depth" | "depth_lo" | "depth_hi">): string {
  if (chart.kind === "vs_limp" && chart.depth_lo !== null && chart.depth_hi !== null) {
    return `${chart.depth_lo}–${chart.depth_hi} bb`;
  }
  if (chart.kind === "open" && chart.depth === 10) return "10 bb (push)";
  return `${chart.depth} bb`;
}

type Translate = (key: string, args?: Readonly<Record<string, unknown>>) => string;

export function positionText(code: string | null | undefined): string {
  if (code === "UTG1") return "UTG+1";
  if (code === "UTG2") return "UTG+2";
  return code ?? "—";
}

export function situationText(t: Translate, chart: Pick<ChartHead, "kind" | "hero" | "vs">): string {
  const hero = positionText(chart.hero);
  if (chart.kind === "vs_open") return t("rg.sit.vs_open", { hero, vs: positionText(chart.vs) });
  if (chart.kind === "vs_limp") return t("rg.sit.vs_limp", { hero, vs: chart.vs ? positionText(chart.vs) : "SB" });
  return t("rg.sit.open", { hero });
}

export interface ChartQuery {
  bk?: string;
  bh?: string;
  bv?: string;
  bd?: string;
}

export interface ChartPick {
  kind: ChartKind;
  heroes: string[];
  hero: string | null;
  openers: Array<string | null>;
  opener: string | null;
  depths: ChartHead[];
  current: ChartHead | null;
}

function distinct<T>(values: readonly T[]): T[] {
  return values.filter((v, i) => values.indexOf(v) === i);
}

/** The chart the charts view shows for the route's choice, with the choices around it. */
export function pickChart(charts: readonly ChartHead[], query: ChartQuery): ChartPick {
  const kind: ChartKind = (CHART_KINDS as readonly string[]).includes(query.bk ?? "")
    ? (query.bk as ChartKind)
    : "open";
  const ofKind = charts.filter((c) => c.kind === kind);
  const heroes = distinct(ofKind.map((c) => c.hero));
  const hero =
    query.bh !== undefined && heroes.includes(query.bh)
      ? query.bh
      : (ofKind.find((c) => c.n > 0)?.hero ?? heroes[0] ?? null);
  const ofHero = ofKind.filter((c) => c.hero === hero);
  const openers = distinct(ofHero.map((c) => c.vs));
  let opener: string | null;
  if (kind === "vs_open") {
    opener =
      query.bv !== undefined && openers.includes(query.bv)
        ? query.bv
        : (ofHero.find((c) => c.n > 0)?.vs ?? openers[0] ?? null);
  } else {
    opener = openers[0] ?? null;
  }
  const depths = ofHero.filter((c) => c.vs === opener).sort((a, b) => a.depth - b.depth);
  const chosen = depths.find((c) => String(c.depth) === query.bd);
  let current = chosen ?? null;
  if (current === null) {
    for (const c of depths) if (current === null || c.n > current.n) current = c;
  }
  return { kind, heroes, hero, openers, opener, depths, current };
}

/** The kind with the largest count (earlier kinds win ties), or null when none counts. */
export function mainVerdict(counts: Readonly<Record<string, number>> | null | undefined): VerdictKind | null {
  let best: VerdictKind | null = null;
  let most = 0;
  for (const kind of VERDICT_KINDS) {
    const n = counts?.[kind] ?? 0;
    if (n > most) {
      best = kind;
      most = n;
    }
  }
  return best;
}

export type HandGroup = "pair" | "ax_s" | "ax_o" | "bw_s" | "bw_o" | "conn_s" | "suited" | "offsuit";

export function handGroup(cls: string): HandGroup {
  const a = cls[0];
  const b = cls[1];
  if (cls.length === 2 || a === b) return "pair";
  const suited = cls.endsWith("s");
  if (a === "A") return suited ? "ax_s" : "ax_o";
  if ("AKQJT".includes(a) && "AKQJT".includes(b)) return suited ? "bw_s" : "bw_o";
  if (suited && Math.abs("AKQJT98765432".indexOf(a) - "AKQJT98765432".indexOf(b)) <= 2) return "conn_s";
  return suited ? "suited" : "offsuit";
}

export interface LeadItem {
  kind: string;
  hero: string;
  vs: string | null;
  n: number;
  ok: number;
  off: number;
  counts: Record<string, number>;
  main: VerdictKind | null;
  target: ChartHead;
  depths: ChartHead[];
  score: number;
}

/** The chart lead: the chart groups furthest off the charts, at most five. */
export function chartLead(charts: readonly ChartHead[]): LeadItem[] {
  const groups = new Map<string, ChartHead[]>();
  for (const chart of charts) {
    if (!(chart.n > 0) || chart.suspect) continue;
    const key = `${chart.kind}|${chart.hero}|${chart.vs ?? ""}`;
    groups.set(key, [...(groups.get(key) ?? []), chart]);
  }
  const items: LeadItem[] = [];
  for (const group of groups.values()) {
    const n = group.reduce((s, c) => s + c.n, 0);
    const ok = group.reduce((s, c) => s + c.ok, 0);
    const off = n - ok;
    if (n < 40 || off <= 0) continue;
    const counts: Record<string, number> = {};
    for (const c of group) for (const [k, v] of Object.entries(c.by_verdict)) counts[k] = (counts[k] ?? 0) + v;
    let target = group[0];
    for (const c of group) {
      const cOff = c.n - c.ok;
      const tOff = target.n - target.ok;
      if (cOff > tOff || (cOff === tOff && c.n > target.n)) target = c;
    }
    items.push({
      kind: group[0].kind,
      hero: group[0].hero,
      vs: group[0].vs,
      n,
      ok,
      off,
      counts,
      main: mainVerdict(counts),
      target,
      depths: [...group].sort((a, b) => a.depth - b.depth),
      score: (off * off) / n,
    });
  }
  return items.sort((a, b) => b.score - a.score || b.off - a.off).slice(0, 5);
}

export interface ChartDeviation {
  cls: string;
  chart_act: string;
  hero_act: string;
  raw_act: string;
  verdict: string;
  n: number;
  net_bb: number | null;
  ev_bb: number | null;
  label: string;
}

export interface DeviationSummary {
  n: number;
  ev: number;
  group: HandGroup | null;
  groupShare: number;
  classes: string[];
}

/** What the deviations of one kind have in common: where they sit and what they cost. */
export function deviationSummary(deviations: readonly ChartDeviation[], kind: string): DeviationSummary {
  const mine = deviations.filter((d) => d.verdict === kind);
  const n = mine.reduce((s, d) => s + d.n, 0);
  const ev = mine.reduce((s, d) => s + (d.ev_bb ?? 0), 0);
  const byGroup = new Map<HandGroup, number>();
  for (const d of mine) byGroup.set(handGroup(d.cls), (byGroup.get(handGroup(d.cls)) ?? 0) + d.n);
  let group: HandGroup | null = null;
  let most = 0;
  for (const [g, count] of byGroup) {
    if (count > most) {
      group = g;
      most = count;
    }
  }
  // The examples in brackets are the group's own biggest classes: the text reads
  // "offsuit aces make up 36% (A7o, A5o, A3o)", never classes of another group.
  const byClass = new Map<string, { n: number; ev: number }>();
  for (const d of mine) {
    if (handGroup(d.cls) !== group) continue;
    const row = byClass.get(d.cls) ?? { n: 0, ev: 0 };
    byClass.set(d.cls, { n: row.n + d.n, ev: row.ev + (d.ev_bb ?? 0) });
  }
  const classes = [...byClass.entries()]
    .sort((a, b) => b[1].n - a[1].n || a[1].ev - b[1].ev)
    .slice(0, 3)
    .map(([cls]) => cls);
  return { n, ev, group, groupShare: n === 0 ? 0 : (100 * most) / n, classes };
}

/** A cell of the `range` answer. */
export interface RangeCell {
  cls: string;
  n: number;
  r: number;
  c: number;
  x: number;
  f: number;
  allin: number;
  net_bb: number;
  ev_bb: number;
}

/** The classes that lose the most all-in EV while being played often enough: at most five. */
export function costlyHands(cells: readonly RangeCell[]): RangeCell[] {
  return cells
    .filter((c) => c.n >= 20 && c.ev_bb < 0 && (c.r + c.c) / c.n >= 0.2)
    .sort((a, b) => a.ev_bb - b.ev_bb)
    .slice(0, 5);
}

/** Usual opening bands in per cent, for play without reference charts. */
export const OPEN_RAISE_BANDS: Readonly<Record<string, readonly [number, number]>> = {
  UTG: [8, 20],
  UTG1: [9, 22],
  UTG2: [10, 24],
  LJ: [12, 27],
  HJ: [15, 31],
  CO: [20, 40],
  BTN: [30, 60],
};
export const OPEN_LIMP_BAND: readonly [number, number] = [0, 3];
export const LIMP_BEHIND_BAND: readonly [number, number] = [0, 15];

export function foldVsOpenBand(pos: string): readonly [number, number] {
  if (pos === "BB") return [30, 60];
  if (pos === "SB") return [65, 92];
  return [75, 95];
}

/** A cell of the `matrix` of `reports`. */
export interface MatrixCell {
  pos: string;
  sit: string;
  n: number;
  r: number;
  c: number;
  x: number;
  f: number;
}

export type FrequencyMeasure = "open_raise" | "open_limp" | "fold_vs_open" | "limp_behind";

export interface UnusualFrequency {
  pos: string;
  sit: string;
  measure: FrequencyMeasure;
  share: number;
  lo: number;
  hi: number;
  n: number;
  off: number;
  score: number;
}

/** The first-action frequencies furthest outside their usual bands, weighed by sample: at most four. */
export function unusualFrequencies(matrix: readonly MatrixCell[]): UnusualFrequency[] {
  const found: UnusualFrequency[] = [];
  const check = (cell: MatrixCell, measure: FrequencyMeasure, count: number, band: readonly [number, number]) => {
    const share = sharePct(count, cell.n);
    const [lo, hi] = band;
    const off = share < lo ? lo - share : share > hi ? share - hi : 0;
    if (off <= 0) return;
    found.push({
      pos: cell.pos,
      sit: cell.sit,
      measure,
      share,
      lo,
      hi,
      n: cell.n,
      off,
      score: off * Math.sqrt(cell.n),
    });
  };
  const blind = (pos: string) => pos === "SB" || pos === "BB";
  for (const cell of matrix) {
    if (!(cell.n >= 150)) continue;
    if (cell.sit === "unopened" && !blind(cell.pos)) {
      const band = OPEN_RAISE_BANDS[cell.pos];
      if (band !== undefined) check(cell, "open_raise", cell.r, band);
      check(cell, "open_limp", cell.c, OPEN_LIMP_BAND);
    } else if (cell.sit === "vs_open") {
      check(cell, "fold_vs_open", cell.f, foldVsOpenBand(cell.pos));
    } else if (cell.sit === "limped" && !blind(cell.pos)) {
      check(cell, "limp_behind", cell.c, LIMP_BEHIND_BAND);
    }
  }
  return found.sort((a, b) => b.score - a.score).slice(0, 4);
}

// Answer readers: anything missing or of the wrong type reads as empty.

function num(v: unknown, fallback = 0): number {
  return typeof v === "number" && Number.isFinite(v) ? v : fallback;
}
function numOrNull(v: unknown): number | null {
  return typeof v === "number" && Number.isFinite(v) ? v : null;
}
function str(v: unknown): string {
  return typeof v === "string" ? v : "";
}
function obj(v: unknown): Record<string, unknown> {
  return v !== null && typeof v === "object" && !Array.isArray(v) ? (v as Record<string, unknown>) : {};
}
function list(v: unknown): Record<string, unknown>[] {
  return Array.isArray(v) ? v.filter((x) => x !== null && typeof x === "object").map(obj) : [];
}
function counts(v: unknown): Record<string, number> {
  const out: Record<string, number> = {};
  for (const [k, x] of Object.entries(obj(v))) if (typeof x === "number" && Number.isFinite(x)) out[k] = x;
  return out;
}
function texts(v: unknown): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [k, x] of Object.entries(obj(v))) if (typeof x === "string") out[k] = x;
  return out;
}

export function readRangeCells(data: unknown): RangeCell[] {
  return list(obj(data).cells)
    .filter((c) => typeof c.cls === "string")
    .map((c) => ({
      cls: str(c.cls),
      n: num(c.n),
      r: num(c.r),
      c: num(c.c),
      x: num(c.x),
      f: num(c.f),
      allin: num(c.allin),
      net_bb: num(c.net_bb),
      ev_bb: num(c.ev_bb),
    }));
}

export function readMatrix(data: unknown): MatrixCell[] {
  return list(obj(data).matrix).map((c) => ({
    pos: str(c.pos),
    sit: str(c.sit),
    n: num(c.n),
    r: num(c.r),
    c: num(c.c),
    x: num(c.x),
    f: num(c.f),
  }));
}

export function readChartHead(c: Record<string, unknown>): ChartHead {
  return {
    id: str(c.id),
    kind: str(c.kind),
    hero: str(c.hero),
    vs: typeof c.vs === "string" && c.vs !== "" ? c.vs : null,
    depth: num(c.depth),
    depth_lo: numOrNull(c.depth_lo),
    depth_hi: numOrNull(c.depth_hi),
    n: num(c.n),
    ok: num(c.ok),
    suspect: c.suspect === true,
    suspect_reason: typeof c.suspect_reason === "string" ? c.suspect_reason : null,
    by_verdict: counts(c.by_verdict),
  };
}

export interface TopDeviation extends Omit<ChartDeviation, "ev_bb" | "label"> {
  chart: string;
  kind: string;
  hero: string;
  vs: string | null;
  depth: number;
  depth_lo: number | null;
  depth_hi: number | null;
}

export interface RangeCharts {
  available: boolean;
  charts: ChartHead[];
  covered: number;
  decisions: number;
  top: TopDeviation[];
  act_labels: Record<string, string>;
}

function readDeviation(d: Record<string, unknown>): ChartDeviation {
  return {
    cls: str(d.cls),
    chart_act: str(d.chart_act),
    hero_act: str(d.hero_act),
    raw_act: str(d.raw_act),
    verdict: str(d.verdict),
    n: num(d.n),
    net_bb: numOrNull(d.net_bb),
    ev_bb: numOrNull(d.ev_bb),
    label: str(d.label),
  };
}

export function readRangeCharts(data: unknown): RangeCharts {
  const d = obj(data);
  return {
    available: d.available === true,
    charts: list(d.charts)
      .map(readChartHead)
      .filter((c) => c.id !== ""),
    covered: num(d.covered),
    decisions: num(d.decisions),
    top: list(d.top).map((t) => ({
      ...readDeviation(t),
      chart: str(t.chart),
      kind: str(t.kind),
      hero: str(t.hero),
      vs: typeof t.vs === "string" && t.vs !== "" ? t.vs : null,
      depth: num(t.depth),
      depth_lo: numOrNull(t.depth_lo),
      depth_hi: numOrNull(t.depth_hi),
    })),
    act_labels: texts(d.act_labels),
  };
}

export interface CompareCell {
  cls: string;
  n: number;
  ok: number;
  acts: Record<string, number>;
  v: Record<string, number>;
  net_bb: number;
}

export interface ChartComparison {
  chart: ChartHead & {
    acts: Record<string, string[]>;
    labels: Record<string, string>;
    play_pct: number | null;
    source: string;
  };
  act_labels: Record<string, string>;
  cells: CompareCell[];
  verdicts: Record<string, string>;
  by_verdict: Record<string, number>;
  n: number;
  ok: number;
  approx: number;
  deviations: ChartDeviation[];
}

export function readComparison(data: unknown): ChartComparison {
  const d = obj(data);
  const c = obj(d.chart);
  const acts: Record<string, string[]> = {};
  for (const [cls, letters] of Object.entries(obj(c.acts))) {
    if (Array.isArray(letters)) acts[cls] = letters.filter((x): x is string => typeof x === "string");
    else if (typeof letters === "string") acts[cls] = [...letters];
  }
  return {
    chart: {
      ...readChartHead(c),
      acts,
      labels: texts(c.labels),
      play_pct: numOrNull(c.play_pct),
      source: str(c.source),
    },
    act_labels: texts(d.act_labels),
    cells: list(d.cells).map((x) => ({
      cls: str(x.cls),
      n: num(x.n),
      ok: num(x.ok),
      acts: counts(x.acts),
      v: counts(x.v),
      net_bb: num(x.net_bb),
    })),
    verdicts: texts(d.verdicts),
    by_verdict: counts(d.by_verdict),
    n: num(d.n),
    ok: num(d.ok),
    approx: num(d.approx),
    deviations: list(d.deviations).map(readDeviation),
  };
}

/** A hero cell's deviation mark: dim without a deviation, else its main kind. */
export function deviationMark(cell: CompareCell | undefined): { kind: VerdictKind | "dim" } | null {
  if (cell === undefined || cell.n === 0 || cell.ok === cell.n) return { kind: "dim" };
  const kind = mainVerdict(cell.v);
  return kind === null ? null : { kind };
}

/** The distinct first letters of a chart's classes' actions. */
export function chartLetters(acts: Readonly<Record<string, readonly string[]>>): string[] {
  return distinct(
    Object.values(acts)
      .map((letters) => letters[0])
      .filter((l): l is string => l !== undefined),
  );
}

/** The on-chart share of all decisions of the charts with decisions. */
export function onChartShare(charts: readonly ChartHead[]): { p: number | null; n: number; ok: number } {
  const played = charts.filter((c) => c.n > 0);
  const n = played.reduce((s, c) => s + c.n, 0);
  const ok = played.reduce((s, c) => s + c.ok, 0);
  return { p: n === 0 ? null : (100 * ok) / n, n, ok };
}

/** The audit table: charts with at least 20 decisions, least on-chart first, at most 12. */
export function auditRows(charts: readonly ChartHead[]): ChartHead[] {
  return charts
    .filter((c) => c.n >= 20)
    .sort((a, b) => a.ok / a.n - b.ok / b.n)
    .slice(0, 12);
}
