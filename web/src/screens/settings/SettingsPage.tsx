// Settings: every control shows the worker's settings record and sends a
// patch of exactly its own field through the store's settings change. Each
// card is its own component; this page lays them out in two columns.

import { useCallback } from "react";
import { PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import { useWorker, type SettingsRecord } from "../../worker";
import { AccountCardsSlot } from "./AccountCardsSlot";
import { AnalysisCard } from "./AnalysisCard";
import { CollectCard } from "./CollectCard";
import { DataCard } from "./DataCard";
import { GeneralCard } from "./GeneralCard";
import { HelpCard } from "./HelpCard";
import "./settings.css";

export function SettingsPage() {
  const { state, updateSettings } = useWorker();
  const { t } = useI18n();

  const save = useCallback(
    (patch: Partial<SettingsRecord>) => {
      void updateSettings(patch);
    },
    [updateSettings],
  );

  const settings = state.settings;
  if (settings === null) return null;

  return (
    <div className="set-page">
      <PageHeader title={t("set.title")} />
      <div className="set-columns">
        <div className="set-column">
          <GeneralCard settings={settings} save={save} />
          <CollectCard settings={settings} save={save} />
          <AnalysisCard settings={settings} save={save} />
        </div>

        <div className="set-column">
          <AccountCardsSlot />
          <DataCard />
          <HelpCard />
        </div>
      </div>
    </div>
  );
}
