// The general settings: language, theme and time zone.

import { useState } from "react";
import { LabelledSelect } from "../../design";
import { detectLanguage, preferredLanguages, useI18n } from "../../i18n";
import { SettingRow } from "../../widgets";
import type { Language, Theme } from "../../worker";
import { SettingsCard, type SettingsCardProps } from "./SettingsCard";
import { computerTimeZone, timeZoneChoices, timeZoneRow } from "./settings";

export function GeneralCard({ settings, save }: SettingsCardProps) {
  const { t } = useI18n();
  // The platform's zones, taken once when the card opens.
  const [zones] = useState(timeZoneChoices);
  const tz = timeZoneRow(settings.timezone, zones);
  return (
    <SettingsCard id="set-general" title={t("set.general")}>
      <SettingRow
        label={t("set.language")}
        description={t("set.language_d")}
        control={
          <LabelledSelect<Language>
            label={t("set.language")}
            value={settings.language ?? "system"}
            options={[
              ["system", t("set.lang.system", { lang: t(`lang.${detectLanguage(preferredLanguages())}`) })],
              ["vi", t("lang.vi")],
              ["en", t("lang.en")],
            ]}
            onChange={(language) => save({ language })}
          />
        }
      />
      <SettingRow
        label={t("set.theme")}
        control={
          <LabelledSelect<Theme>
            label={t("set.theme")}
            value={settings.theme ?? "system"}
            options={[
              ["system", t("theme.system")],
              ["light", t("theme.light")],
              ["dark", t("theme.dark")],
            ]}
            onChange={(theme) => save({ theme })}
          />
        }
      />
      <SettingRow
        label={t("set.tz")}
        description={t("set.tz_d")}
        control={
          <LabelledSelect<string>
            label={t("set.tz")}
            value={tz.value}
            options={[
              ["system", t("tz.system", { tz: computerTimeZone() })],
              ...tz.zones.map((zone) => [zone, zone] as const),
            ]}
            onChange={(timezone) => save({ timezone })}
          />
        }
      />
    </SettingsCard>
  );
}
