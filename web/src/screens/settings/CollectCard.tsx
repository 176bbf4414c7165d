// The collection settings: the browser that collects, what closing the
// window does, and the notifications.

import { LabelledSelect } from "../../design";
import { useI18n } from "../../i18n";
import { SettingRow, SettingSwitch } from "../../widgets";
import { useWorker, type BrowserChoice, type CloseAction } from "../../worker";
import { SettingsCard, type SettingsCardProps } from "./SettingsCard";
import { autoBrowserKey, browserChoiceLocked, collectsWithChrome } from "./settings";

function BrowserRow({ settings, save }: SettingsCardProps) {
  const { state } = useWorker();
  const { t } = useI18n();
  if (state.platform === "win32") {
    return <SettingRow label={t("set.browser")} description={t("set.browser_windows")} />;
  }
  return (
    <SettingRow
      label={t("set.browser")}
      description={t(collectsWithChrome(state.browser, state.chrome) ? "set.browser_d_chrome" : "set.browser_d")}
      control={
        <LabelledSelect<BrowserChoice>
          label={t("set.browser")}
          value={settings.browser}
          options={[
            ["auto", t("browser.auto", { browser: t(autoBrowserKey(state.chrome)) })],
            ["safari", t("browser.safari")],
            ["chrome", t("browser.chrome")],
          ]}
          disabled={browserChoiceLocked(state.job, state.chrome)}
          onChange={(browser) => save({ browser })}
        />
      }
    />
  );
}

export function CollectCard({ settings, save }: SettingsCardProps) {
  const { t } = useI18n();
  return (
    <SettingsCard id="set-collect" title={t("set.collect")}>
      <SettingRow label={t("set.collect_mode")} description={t("app.disclaimer")} />
      <BrowserRow settings={settings} save={save} />
      <SettingRow
        label={t("set.close")}
        control={
          <LabelledSelect<CloseAction>
            label={t("set.close")}
            value={settings.close_action}
            options={[
              ["pause_quit", t("close.pause_quit")],
              ["menu_bar", t("close.menu_bar")],
            ]}
            onChange={(close_action) => save({ close_action })}
          />
        }
      />
      <SettingRow
        label={t("set.notify")}
        description={t("set.notify_d")}
        control={
          <SettingSwitch
            on={settings.notify === true}
            label={t("set.notify")}
            onChange={(notify) => save({ notify })}
          />
        }
      />
    </SettingsCard>
  );
}
