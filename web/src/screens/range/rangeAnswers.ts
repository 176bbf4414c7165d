// The range routes' answers read defensively: anything missing or of the
// wrong type reads as empty.

import type { MatrixCell } from "./frequencies";
import type { ChartHead, ChartDeviation, RangeCell } from "./range";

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
