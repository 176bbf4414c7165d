import { tableFor } from "./loading";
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

/**
 * True when `key` is an own key of the tables. Both tables hold the same
 * keys, so whichever is loaded answers.
 */
export function hasString(key: string): boolean {
  const table = tableFor("en");
  return table !== undefined && Object.hasOwn(table, key);
}

/** The entry of `key` as `language` reads it, or none when the key has no text. */
export function textEntry(language: Language, key: string): TextEntry | undefined {
  const table = tableFor(language);
  return table !== undefined && Object.hasOwn(table, key) ? table[key] : undefined;
}

/** Every template of an entry: a text template itself, or each form of a plural entry. */
export function entryForms(entry: TextEntry): string[] {
  return typeof entry === "string" ? [entry] : [...entryForms(entry.one), ...entryForms(entry.other)];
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
  const count = argument(args, entry.by ?? "count");
  const category = pluralRule(language).select(typeof count === "number" ? count : 0);
  return pickTemplate(language, category === "one" ? entry.one : entry.other, args);
}

function codeText(args: TextArgs): string {
  for (const name of ["code", "error_code"]) {
    const value = argument(args, name);
    if (value !== undefined && value !== null && String(value) !== "") return String(value);
  }
  return NO_VALUE;
}

/**
 * The text of `key` in `language` with its arguments filled in. Until the
 * language's table is loaded the text comes from a loaded one; with no
 * table loaded at all the key itself stands in.
 */
export function translate(language: Language, key: string, args: TextArgs = {}): string {
  const entry = textEntry(language, key);
  if (entry === undefined) {
    const unknown = textEntry(language, "generic.unknown");
    if (unknown === undefined) return key;
    return fillTemplate(pickTemplate(language, unknown, {}), { key, code: codeText(args) }, numberFormat(language));
  }
  return fillTemplate(pickTemplate(language, entry, args), args, numberFormat(language));
}
