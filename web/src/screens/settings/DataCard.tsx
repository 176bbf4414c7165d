// The data card: where the data folder is, and leaving the account.

import { useI18n } from "../../i18n";
import { SettingRow, useRevealFolder } from "../../widgets";
import { useWorker } from "../../worker";
import { SettingsCard } from "./SettingsCard";

export function DataCard() {
  const { state } = useWorker();
  const { t } = useI18n();
  const reveal = useRevealFolder();
  return (
    <SettingsCard id="set-data" title={t("set.data")}>
      <SettingRow
        label={t("set.folder")}
        description={<span className="set-path">{state.dataRoot}</span>}
        control={
          <button
            type="button"
            className="link"
            disabled={state.dataRoot === ""}
            onClick={() => reveal(state.dataRoot)}
          >
            {t(state.platform === "win32" ? "set.show_explorer" : "set.show_finder")}
          </button>
        }
      />
      <SettingRow
        label={t("set.logout")}
        description={t("set.logout_d")}
        control={
          <button type="button" className="link" disabled title={t("later")}>
            {t("set.logout_btn")}
          </button>
        }
      />
    </SettingsCard>
  );
}
