// A row of figures: label, value and an optional sub-line each.

import type { CSSProperties, ReactNode } from "react";

export interface StripItem {
  label: ReactNode;
  value: ReactNode;
  /** A style class of the value: a tone, "pos" or "neg". */
  tone?: string;
  sub?: ReactNode;
}

export function StatStrip({ items }: { items: readonly StripItem[] }) {
  return (
    <div className="stat-strip" style={{ "--strip-items": items.length } as CSSProperties}>
      {items.map((item, i) => (
        <div key={i} className="strip-item">
          <div className="strip-label">{item.label}</div>
          <div className={item.tone ? `strip-value num ${item.tone}` : "strip-value num"}>{item.value}</div>
          {item.sub !== undefined && item.sub !== null && item.sub !== "" && (
            <div className="strip-sub">{item.sub}</div>
          )}
        </div>
      ))}
    </div>
  );
}
