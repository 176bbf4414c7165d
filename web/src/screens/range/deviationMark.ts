// The mark of a hero cell in a chart comparison.

import { type VerdictKind, mainVerdict } from "./range";
import type { CompareCell } from "./rangeAnswers";

/** A hero cell's deviation mark: dim without a deviation, else its main kind. */
export function deviationMark(cell: CompareCell | undefined): { kind: VerdictKind | "dim" } | null {
  if (cell === undefined || cell.n === 0 || cell.ok === cell.n) return { kind: "dim" };
  const kind = mainVerdict(cell.v);
  return kind === null ? null : { kind };
}
