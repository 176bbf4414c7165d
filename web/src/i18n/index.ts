export type { Language, PluralEntry, StringTable, TextArgs, TextEntry } from "./types";
export { LOCALE_TAGS, entryForms, hasString, textEntry, translate } from "./translate";
export { loadLanguage, loadedLanguages, useShownLanguage } from "./loading";
export { incidentTextKeys, type IncidentTextKeys } from "./incident";
export { detectLanguage, preferredLanguages, resolveLanguage } from "./language";
export { buildI18n, resolveTimeZone, type I18n, type Instant } from "./format";
export { I18nContext, I18nProvider, useI18n, type I18nProviderProps } from "./context";
