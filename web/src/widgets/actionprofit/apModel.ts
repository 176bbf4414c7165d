// Action Profit's vocabulary and the pure reading of its answers: streets,
// actions, the spot × action matrix with its tint, the confidence-bar scale
// and the labels of decisions and group values.

export const AP_STREETS = ["PREFLOP", "FLOP", "TURN", "RIVER"] as const;
export type ApStreet = (typeof AP_STREETS)[number];
export const AP_DEFAULT_STREET: ApStreet = "FLOP";

export function isApStreet(value: unknown): value is ApStreet {
  return typeof value === "string" && (AP_STREETS as readonly string[]).includes(value);
}

/** "FLOP" → "Flop". */
export function streetName(street: string): string {
  return street === "" ? "" : street[0].toUpperCase() + street.slice(1).toLowerCase();
}

/** Matrix column order. */
export const AP_ACTIONS = ["fold", "check", "call", "bet", "raise"] as const;

/** Fewer decisions than this make a thin cell or group. */
export const AP_THIN_N = 30;
export const MATRIX_SCALE_FLOOR = 3;
export const CI_SCALE_FLOOR = 2;
/** The strongest tint of a matrix cell, in per cent. */
export const MAX_TINT = 22;

export interface ApStats {
  n?: number | null;
  mean?: number | null;
  ci_lo?: number | null;
  ci_hi?: number | null;
}

export interface ApActCell extends ApStats {
  freq?: number | null;
}

export interface ApSpotRow {
  spot: string;
  n?: number | null;
  acts?: Partial<Record<string, ApActCell>> | null;
}

export interface ApMatrixAnswer {
  spots?: ApSpotRow[] | null;
}

export interface MatrixCell {
  act: string;
  n: number;
  freq: number | null;
  mean: number | null;
  thin: boolean;
  /** Tint in whole per cent (0 … 22). */
  tint: number;
  sign: "pos" | "neg" | null;
  /** The pool's mean in the same spot and action, when known. */
  poolMean: number | null;
}

export interface MatrixRow {
  spot: string;
  n: number;
  /** One entry per column; null where the spot never saw the action. */
  cells: Array<MatrixCell | null>;
}

export interface MatrixModel {
  columns: string[];
  rows: MatrixRow[];
  scale: number;
}

function finite(v: unknown): v is number {
  return typeof v === "number" && Number.isFinite(v);
}

/** The matrix as drawn: columns that occur, the scale from well-sampled cells, each cell's tint. */
export function matrixModel(data: ApMatrixAnswer | null | undefined, pool?: ApMatrixAnswer | null): MatrixModel {
  const spots = Array.isArray(data?.spots) ? data.spots : [];
  const columns = AP_ACTIONS.filter((act) => spots.some((row) => row.acts?.[act] != null));
  let largest = 0;
  for (const row of spots) {
    for (const act of columns) {
      const cell = row.acts?.[act];
      if (cell != null && (cell.n ?? 0) >= AP_THIN_N && finite(cell.mean))
        largest = Math.max(largest, Math.abs(cell.mean));
    }
  }
  const scale = Math.max(MATRIX_SCALE_FLOOR, largest);
  const poolSpots = new Map((Array.isArray(pool?.spots) ? pool.spots : []).map((row) => [row.spot, row]));
  const rows = spots.map((row) => ({
    spot: row.spot,
    n: finite(row.n) ? row.n : 0,
    cells: columns.map((act): MatrixCell | null => {
      const cell = row.acts?.[act];
      if (cell == null) return null;
      const n = finite(cell.n) ? cell.n : 0;
      const mean = finite(cell.mean) ? cell.mean : null;
      const thin = n < AP_THIN_N;
      const tint = thin || mean === null ? 0 : Math.round(Math.min(1, Math.abs(mean) / scale) * MAX_TINT);
      const poolMean = poolSpots.get(row.spot)?.acts?.[act]?.mean;
      return {
        act,
        n,
        freq: finite(cell.freq) ? cell.freq : null,
        mean,
        thin,
        tint,
        sign: mean === null || mean === 0 ? null : mean > 0 ? "pos" : "neg",
        poolMean: finite(poolMean) ? poolMean : null,
      };
    }),
  }));
  return { columns, rows, scale };
}

/** The scale of the confidence bars: at least 2 BB, else the widest end among well-sampled groups. */
export function ciScale(groups: readonly ApStats[]): number {
  let largest = 0;
  for (const group of groups) {
    if ((group.n ?? 0) < AP_THIN_N) continue;
    if (finite(group.ci_lo)) largest = Math.max(largest, Math.abs(group.ci_lo));
    if (finite(group.ci_hi)) largest = Math.max(largest, Math.abs(group.ci_hi));
  }
  return Math.max(CI_SCALE_FLOOR, largest);
}

/** Where a value sits on a confidence bar, in per cent of its width (0 in the middle). */
export function ciX(v: number, scale: number): number {
  return 50 + Math.min(50, Math.max(-50, (v / scale) * 50));
}

export interface CiGeometry {
  bar: { left: number; width: number; sign: "pos" | "neg" } | null;
  whisker: { left: number; width: number } | null;
}

export function ciGeometry(s: ApStats, scale: number): CiGeometry {
  const zero = ciX(0, scale);
  let bar: CiGeometry["bar"] = null;
  if (finite(s.mean)) {
    const x = ciX(s.mean, scale);
    bar = { left: Math.min(zero, x), width: Math.abs(x - zero), sign: s.mean < 0 ? "neg" : "pos" };
  }
  let whisker: CiGeometry["whisker"] = null;
  if (finite(s.ci_lo) && finite(s.ci_hi)) {
    const lo = ciX(s.ci_lo, scale);
    whisker = { left: lo, width: Math.max(0.5, ciX(s.ci_hi, scale) - lo) };
  }
  return { bar, whisker };
}

type Translate = (key: string, args?: Record<string, unknown>) => string;

/** A decision in words: its line (or action) and its size. */
export function decisionLabel(
  t: Translate,
  act: string | null | undefined,
  tag?: string | null,
  size?: string | null,
): string {
  const base = tag ? t(`ap.tag.${tag}`) : t(`ap.act.${act ?? ""}`);
  if (!size) return base;
  const sizeText = t(`ap.size.${size}`);
  return act === "call" || act === "fold"
    ? `${base} · ${t("ap.vs_size", { size: sizeText })}`
    : `${base} · ${sizeText}`;
}
