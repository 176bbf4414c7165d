import type { ReactNode } from "react";

export interface StatProps {
  label: ReactNode;
  value: ReactNode;
  hint?: ReactNode;
}

/** A figure tile: label, the value in large figures, and an optional hint. */
export function Stat({ label, value, hint }: StatProps) {
  return (
    <div className="stat">
      <div className="l">{label}</div>
      <div className="v">{value}</div>
      {hint !== undefined && hint !== null && hint !== "" && <div className="h">{hint}</div>}
    </div>
  );
}
