// Settings: every control shows the worker's settings record and sends a
// patch of exactly its own field through the store's settings change.

import { useCallback, useState } from "react";
import { BrandMark, BrandName, PageHeader } from "../../design";
import { detectLanguage, preferredLanguages, useI18n } from "../../i18n";
import { appBuildNumber } from "../../lib/buildNumber";
import {
  useWorker,
  type AnalysisPolicy,
  type BrowserChoice,
  type CloseAction,
  type Language,
  type SettingsRecord,
  type Theme,
} from "../../worker";
import { AccountCardsSlot } from "./AccountCardsSlot";
import { SettingRow, SettingSwitch, useRevealFolder } from "../../widgets";
import { SettingSelect } from "./SettingControls";
import {
  autoBrowserKey,
  browserChoiceLocked,
  collectsWithChrome,
  computerTimeZone,
  releaseNoon,
  timeZoneChoices,
  timeZoneRow,
} from "./settings";
import "./settings.css";
import { UpdateControl as UpdateSlot } from "../../widgets/update";

export function SettingsPage() {
  const { state, updateSettings } = useWorker();
  const { t, dateShort } = useI18n();
  // The platform's zones, taken once when the page opens.
  const [zones] = useState(timeZoneChoices);

  const save = useCallback(
    (patch: Partial<SettingsRecord>) => {
      void updateSettings(patch);
    },
    [updateSettings],
  );
  const reveal = useRevealFolder();

  const settings = state.settings;
  if (settings === null) return null;

  const windows = state.platform === "win32";
  const tz = timeZoneRow(settings.timezone, zones);
  const buildNumber = appBuildNumber;
  const released = releaseNoon(buildNumber);
  const versionLine =
    t("set.version_d", { version: buildNumber }) +
    (released === null ? "" : ` · ${t("set.released", { date: dateShort(released) })}`);

  return (
    <div className="set-page">
      <PageHeader title={t("set.title")} />
      <div className="set-columns">
        <div className="set-column">
          <section className="card set-card" aria-labelledby="set-general">
            <h2 className="card-title" id="set-general">
              {t("set.general")}
            </h2>
            <SettingRow
              label={t("set.language")}
              description={t("set.language_d")}
              control={
                <SettingSelect<Language>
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
                <SettingSelect<Theme>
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
                <SettingSelect<string>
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
          </section>

          <section className="card set-card" aria-labelledby="set-collect">
            <h2 className="card-title" id="set-collect">
              {t("set.collect")}
            </h2>
            <SettingRow label={t("set.collect_mode")} description={t("app.disclaimer")} />
            {windows ? (
              <SettingRow label={t("set.browser")} description={t("set.browser_windows")} />
            ) : (
              <SettingRow
                label={t("set.browser")}
                description={t(
                  collectsWithChrome(state.browser, state.chrome) ? "set.browser_d_chrome" : "set.browser_d",
                )}
                control={
                  <SettingSelect<BrowserChoice>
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
            )}
            <SettingRow
              label={t("set.close")}
              control={
                <SettingSelect<CloseAction>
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
          </section>

          <section className="card set-card" aria-labelledby="set-analysis">
            <h2 className="card-title" id="set-analysis">
              {t("set.analysis")}
            </h2>
            <SettingRow
              label={t("set.policy")}
              description={t("set.policy_d")}
              control={
                <SettingSelect<AnalysisPolicy>
                  label={t("set.policy")}
                  value={settings.analysis_policy}
                  options={[
                    ["all", t("policy.all")],
                    ["identified_only", t("policy.identified_only")],
                  ]}
                  onChange={(analysis_policy) => save({ analysis_policy })}
                />
              }
            />
          </section>
        </div>

        <div className="set-column">
          <AccountCardsSlot />

          <section className="card set-card" aria-labelledby="set-data">
            <h2 className="card-title" id="set-data">
              {t("set.data")}
            </h2>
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
                  {t(windows ? "set.show_explorer" : "set.show_finder")}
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
          </section>

          <section className="card set-card" aria-labelledby="set-help">
            <h2 className="card-title" id="set-help">
              {t("set.help")}
            </h2>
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
            <SettingRow label={t("set.version")} description={versionLine} control={<UpdateSlot />} />
          </section>
        </div>
      </div>
    </div>
  );
}
