import { useEffect, type ReactNode } from "react";
import { useTheme } from "../design";
import { I18nProvider, preferredLanguages, resolveLanguage, useShownLanguage } from "../i18n";
import { useWorker } from "../worker";
import { browserLabel } from "./status";

/**
 * Applies the settings to the document (language, theme) and gives the
 * page its formatting context. Until the settings are loaded the page
 * speaks the system's language; a language is shown once its strings are in.
 */
export function Root({ children }: { children?: ReactNode }) {
  const { state } = useWorker();
  const settings = state.settings;
  const language = resolveLanguage(settings?.language, preferredLanguages());
  const shown = useShownLanguage(language);

  useEffect(() => {
    document.documentElement.lang = shown;
  }, [shown]);
  useTheme(settings?.theme);

  return (
    <I18nProvider
      locale={language}
      timeZone={settings?.timezone}
      browser={browserLabel(state.browser, state.chrome, state.platform)}
    >
      {children}
    </I18nProvider>
  );
}
