export type { Language, PluralEntry, StringTable, TextArgs, TextEntry } from "./types";
export { STRING_TABLES } from "./tables";
export { LOCALE_TAGS, hasString, translate } from "./translate";
export { incidentTextKeys, type IncidentTextKeys } from "./incident";
export { detectLanguage, preferredLanguages, resolveLanguage } from "./language";
export { buildI18n, resolveTimeZone, type I18n, type Instant } from "./format";
export { I18nContext, I18nProvider, useI18n, type I18nProviderProps } from "./context";
