// The first-action frequencies that stand outside their usual bands, for
// play without reference charts.

import { sharePct } from "./cellInk";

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
