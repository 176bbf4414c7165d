// A row of a settings card: the label in bold, the description under it,
// the control at the side (the settings page styles the classes).

import type { ReactNode } from "react";

export interface SettingRowProps {
  label: ReactNode;
  description?: ReactNode;
  control?: ReactNode;
}

export function SettingRow({ label, description, control }: SettingRowProps) {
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
