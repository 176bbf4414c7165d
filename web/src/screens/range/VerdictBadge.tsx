// The badge of a verdict on a decision against the chart: its glyph and label.

import { classNames } from "../../design";
import { VERDICT_GLYPHS } from "./range";

export function VerdictBadge({ v, label }: { v: string; label: string }) {
  return (
    <span className={classNames("vbadge", v)}>
      <span aria-hidden="true">{VERDICT_GLYPHS[v] ?? ""}</span> {label}
    </span>
  );
}
