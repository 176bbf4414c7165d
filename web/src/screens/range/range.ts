// Pure logic of the range screen: positions and situations, chart choice
// and labels, verdicts, the lead's chart groups and rules of thumb, and the
// audit of the charts.

export const POSITION_CODES = ["UTG", "UTG1", "UTG2", "LJ", "HJ", "CO", "BTN", "SB", "BB"] as const;
export const SITUATIONS = ["unopened", "limped", "vs_open", "vs_3bet", "vs_4bet"] as const;
export const CHART_KINDS = ["open", "vs_open", "vs_limp"] as const;
export type ChartKind = (typeof CHART_KINDS)[number];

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
