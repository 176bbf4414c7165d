import { createContext, useContext, useMemo, type ReactNode } from "react";
import { buildI18n, type I18n } from "./format";
import { useShownLanguage } from "./loading";
import type { Language } from "./types";

/** Outside a provider: English, the computer's zone, the browser label "Safari". */
export const I18nContext = createContext<I18n>(buildI18n("en", undefined, "Safari"));

export interface I18nProviderProps {
  /** The resolved language ("en" or "vi"); shown once its table is loaded. */
  readonly locale: Language;
  /** The `timezone` setting ("system", a zone name, or none). */
  readonly timeZone?: string | null;
  /** The browser label ("Safari" or "Chrome"). */
  readonly browser?: string;
  readonly children?: ReactNode;
}

/**
 * Gives everything inside it the formatting context; rebuilt only when the
 * language shown, the zone or the browser label changes. A language whose
 * table is not loaded yet is loaded, and the one shown so far stays until
 * it has arrived.
 */
export function I18nProvider({ locale, timeZone, browser = "Safari", children }: I18nProviderProps) {
  const shown = useShownLanguage(locale);
  const value = useMemo(() => buildI18n(shown, timeZone, browser), [shown, timeZone, browser]);
  return <I18nContext value={value}>{children}</I18nContext>;
}

/** The nearest formatting context. */
export function useI18n(): I18n {
  return useContext(I18nContext);
}
