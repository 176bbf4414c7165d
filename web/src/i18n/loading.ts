// The string tables are loaded one language at a time: the page starts
// with the table of the language it shows, and fetches the other one the
// first time it is asked for. Until a table is in, the page keeps showing
// a language whose table is loaded, so no screen ever shows bare keys.

import { useEffect, useSyncExternalStore } from "react";
import type { Language, StringTable } from "./types";

/** The languages in the order a stand-in is looked for. */
const LANGUAGES: readonly Language[] = ["en", "vi"];

const LOADERS: { readonly [L in Language]: () => Promise<StringTable> } = {
  en: () => import("./tables/en").then((module) => module.EN_TABLE),
  vi: () => import("./tables/vi").then((module) => module.VI_TABLE),
};

const tables = new Map<Language, StringTable>();
const pending = new Map<Language, Promise<void>>();
const listeners = new Set<() => void>();
/** The loaded languages; a new array on every change, so it can be a store snapshot. */
let loaded: readonly Language[] = [];

/**
 * Loads the table of `language` once; later calls answer the same promise.
 * A failed load is forgotten, so the next call tries again.
 */
export function loadLanguage(language: Language): Promise<void> {
  if (tables.has(language)) return Promise.resolve();
  let promise = pending.get(language);
  if (promise === undefined) {
    promise = LOADERS[language]().then(
      (table) => {
        pending.delete(language);
        tables.set(language, table);
        loaded = LANGUAGES.filter((code) => tables.has(code));
        for (const listener of [...listeners]) listener();
      },
      (error: unknown) => {
        pending.delete(language);
        throw error;
      },
    );
    pending.set(language, promise);
  }
  return promise;
}

/** The languages whose table is loaded. */
export function loadedLanguages(): readonly Language[] {
  return loaded;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/**
 * The table to read `language` from: its own once loaded, else that of a
 * loaded language (every table holds the same keys), else none.
 */
export function tableFor(language: Language): StringTable | undefined {
  return tables.get(language) ?? tables.get(loaded[0]);
}

/** The language to show for `wanted`: itself once its table is in, else one whose table is. */
export function shownLanguage(wanted: Language, available: readonly Language[]): Language {
  return available.includes(wanted) ? wanted : (available[0] ?? wanted);
}

/**
 * The language to show for `wanted`, loading its table when it is not in
 * yet: a switch applies as soon as the table has arrived.
 */
export function useShownLanguage(wanted: Language): Language {
  const available = useSyncExternalStore(subscribe, loadedLanguages, loadedLanguages);
  const missing = !available.includes(wanted);
  useEffect(() => {
    // A failure reaches the page's handler of unhandled rejections; the
    // language shown stays, and the next switch tries again.
    if (missing) void loadLanguage(wanted);
  }, [wanted, missing]);
  return shownLanguage(wanted, available);
}
