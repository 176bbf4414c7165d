// One card of the settings page: a titled section of setting rows.

import type { ReactNode } from "react";
import type { SettingsRecord } from "../../worker";

/** Sends a patch of the settings record (exactly the fields a control changes). */
export type SaveSettings = (patch: Partial<SettingsRecord>) => void;

/** What a card of settings controls gets: the record shown and how to change it. */
export interface SettingsCardProps {
  settings: SettingsRecord;
  save: SaveSettings;
}

export function SettingsCard({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <section className="card set-card" aria-labelledby={id}>
      <h2 className="card-title" id={id}>
        {title}
      </h2>
      {children}
    </section>
  );
}
