// The help card: the brand, the diagnostics and the version with its update
// control.

import { BrandMark, BrandName } from "../../design";
import { useI18n } from "../../i18n";
import { appBuildNumber } from "../../lib/buildNumber";
import { SettingRow } from "../../widgets";
import { UpdateControl } from "../../widgets/update";
import { SettingsCard } from "./SettingsCard";
import { releaseNoon } from "./settings";

export function HelpCard() {
  const { t, dateShort } = useI18n();
  const released = releaseNoon(appBuildNumber);
  const versionLine =
    t("set.version_d", { version: appBuildNumber }) +
    (released === null ? "" : ` · ${t("set.released", { date: dateShort(released) })}`);
  return (
    <SettingsCard id="set-help" title={t("set.help")}>
      <div className="set-brand">
        <BrandMark size={32} />
        <div>
          <BrandName />
          <div className="set-slogan">{t("app.slogan")}</div>
        </div>
      </div>
      <SettingRow
        label={t("set.diag")}
        description={t("set.diag_d")}
        control={
          <button type="button" className="link" disabled title={t("later")}>
            {t("set.diag_btn")}
          </button>
        }
      />
      <SettingRow label={t("set.version")} description={versionLine} control={<UpdateControl />} />
    </SettingsCard>
  );
}
