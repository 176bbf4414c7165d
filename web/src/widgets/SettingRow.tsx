// A row of a settings card: the label in bold, the description under it,
// the control at the side (the settings page styles the classes); and the
// on/off switch such a row holds.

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

export interface SettingSwitchProps {
  on: boolean;
  label: string;
  onChange: (on: boolean) => void;
}

export function SettingSwitch({ on, label, onChange }: SettingSwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      className="switch"
      aria-checked={on}
      aria-label={label}
      onClick={() => onChange(!on)}
    />
  );
}
