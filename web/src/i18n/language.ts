import type { Language } from "./types";

/** The web view's preferred languages, or an empty list when it has none. */
export function preferredLanguages(): readonly string[] {
  if (typeof navigator === "undefined" || !Array.isArray(navigator.languages)) return [];
  return navigator.languages;
}

/** Vietnamese when the first preferred language is Vietnamese, else English. */
export function detectLanguage(preferred: readonly string[]): Language {
  const first = preferred[0];
  return typeof first === "string" && first.toLowerCase().startsWith("vi") ? "vi" : "en";
}

/** The language to show for the `language` setting ("system", "en" or "vi"). */
export function resolveLanguage(setting: string | null | undefined, preferred: readonly string[]): Language {
  if (setting === "en" || setting === "vi") return setting;
  return detectLanguage(preferred);
}
