import { STRING_TABLES } from "./tables";
import type { Language, TextArgs, TextEntry } from "./types";

/** The locale each language formats with. */
export const LOCALE_TAGS: { readonly [L in Language]: string } = {
  en: "en-US",
  vi: "vi-VN",
};

const NO_VALUE = "—";
const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;

const numberFormats = new Map<Language, Intl.NumberFormat>();
const pluralRules = new Map<Language, Intl.PluralRules>();

function numberFormat(language: Language): Intl.NumberFormat {
  let format = numberFormats.get(language);
  if (format === undefined) {
    format = new Intl.NumberFormat(LOCALE_TAGS[language]);
    numberFormats.set(language, format);
  }
  return format;
}

function pluralRule(language: Language): Intl.PluralRules {
  let rules = pluralRules.get(language);
  if (rules === undefined) {
    rules = new Intl.PluralRules(LOCALE_TAGS[language]);
    pluralRules.set(language, rules);
  }
  return rules;
}

/** True when `key` is an own key of the English table. */
export function hasString(key: string): boolean {
  return Object.hasOwn(STRING_TABLES.en, key);
}

function argument(args: TextArgs, name: string): unknown {
  return Object.hasOwn(args, name) ? args[name] : undefined;
}

function argumentText(value: unknown, numbers: Intl.NumberFormat): string {
  if (value === undefined || value === null) return "";
  if (typeof value === "number") return numbers.format(value);
  return String(value);
}

/**
 * Fills every "{name}" of `template` with its argument. The replacement is a
 * function, so an argument is inserted exactly as it reads ("$&" stays "$&"),
 * and the result is not scanned again.
 */
export function fillTemplate(template: string, args: TextArgs, numbers: Intl.NumberFormat): string {
  return template.replace(PLACEHOLDER, (_match, name: string) => argumentText(argument(args, name), numbers));
}

function pickTemplate(language: Language, entry: TextEntry, args: TextArgs): string {
  if (typeof entry === "string") return entry;
  const count = argument(args, "count");
  const category = pluralRule(language).select(typeof count === "number" ? count : 0);
  return category === "one" ? entry.one : entry.other;
}

function codeText(args: TextArgs): string {
  for (const name of ["code", "error_code"]) {
    const value = argument(args, name);
    if (value !== undefined && value !== null && String(value) !== "") return String(value);
  }
  return NO_VALUE;
}

/** The text of `key` in `language` with its arguments filled in. */
export function translate(language: Language, key: string, args: TextArgs = {}): string {
  if (!hasString(key)) {
    return translate(language, "generic.unknown", { key, code: codeText(args) });
  }
  const table = STRING_TABLES[language];
  const entry = Object.hasOwn(table, key) ? table[key] : STRING_TABLES.en[key];
  return fillTemplate(pickTemplate(language, entry, args), args, numberFormat(language));
}
