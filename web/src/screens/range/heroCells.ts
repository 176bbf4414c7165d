// How the hero view draws a cell of the starting-hand grid: in action mode
// its action shares as colour bands, in result and EV mode a tint of its
// result against the largest one shown.

import { classNames } from "../../design";
import type { I18n } from "../../i18n";
import { actionMix, type NumberFormat } from "../../widgets";
import type { RangeQuery } from "./query";
import type { CellView } from "./RangeGrid";
import { ACTION_COLOURS, inkClasses, resultInk, resultTint, shareGradient, shareSegments } from "./cellInk";
import type { RangeCell } from "./range";

/** The result a cell shows in result or EV mode. */
export function cellResult(cell: RangeCell, mode: RangeQuery["mode"]): number {
  return mode === "ev" ? cell.ev_bb : cell.net_bb;
}

/** The view of `cell` in the grid; `max` is the largest result of the cells shown (at least 1). */
export function heroCellView(
  cell: RangeCell,
  mode: RangeQuery["mode"],
  max: number,
  fmt: NumberFormat,
  t: I18n["t"],
): CellView {
  if (mode === "action") {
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
  const value = cellResult(cell, mode);
  const tint = resultTint(value, max);
  return {
    style: { background: tint.background },
    className: classNames(tint.strong && "strong", resultInk(tint.strong)),
    corner: fmt.signed(value, 0),
    label: t("rg.cell_result", { v: fmt.signed(value, 1), n: cell.n }),
  };
}
