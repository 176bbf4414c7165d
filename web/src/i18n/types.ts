/** The two languages the page is written in. */
export type Language = "en" | "vi";

/**
 * Two entries chosen by a number argument under the locale's plural rules.
 * Each form may itself be a plural entry, so a text with two counted nouns
 * reads right for either count.
 */
export interface PluralEntry {
  /** The argument whose number chooses the form; `count` when absent. */
  readonly by?: string;
  readonly one: TextEntry;
  readonly other: TextEntry;
}

/** A text template ("{name}" stands for an argument) or a plural entry. */
export type TextEntry = string | PluralEntry;

/** One flat table: key → entry. */
export type StringTable = { readonly [key: string]: TextEntry };

/**
 * The Vietnamese counterpart of an English table file: exactly the same keys,
 * each with its own entry (a plain template may stand in for a plural entry).
 */
export type TableLike<T extends StringTable> = { readonly [K in keyof T]: TextEntry };

/** Arguments of a text: placeholder name → value. */
export type TextArgs = { readonly [name: string]: unknown };
