import type { ReactNode } from "react";

export interface KeyValueProps {
  label: ReactNode;
  value: ReactNode;
}

/** A key/value row: the label, and the value in bold tabular figures. */
export function KeyValue({ label, value }: KeyValueProps) {
  return (
    <div className="kv">
      <span className="k">{label}</span>
      <span className="v">{value}</span>
    </div>
  );
}
