// A row of the settings cards: label in bold, description under it, control
// at the side (the settings page styles the classes).

import type { ReactNode } from "react";

export function CardRow({
  label,
  description,
  control,
}: {
  label: ReactNode;
  description?: ReactNode;
  control?: ReactNode;
}) {
  return (
    <div className="srow">
      <div className="srow-text">
        <div className="lbl">{label}</div>
        {description !== undefined && <div className="desc">{description}</div>}
      </div>
      {control !== undefined && <div className="srow-control">{control}</div>}
    </div>
  );
}
