// What a typed calendar day means: the page's own date boxes read and write
// days in the order of the page's language (month first in English, day
// first in Vietnamese), whatever the computer's locale.

import type { Language } from "../i18n";

const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;
const TYPED_DAY = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/;

function isoDay(year: number, month: number, day: number): string | null {
  const date = new Date(Date.UTC(year, month - 1, day));
  const exact = date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
  if (!exact) return null;
  return `${String(year).padStart(4, "0")}-${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`;
}

/**
 * A day typed in a date box, as YYYY-MM-DD: "" for an empty box, null for
 * a text that names no day. The text holds the day, the month and the full
 * year in the language's order, separated by "/", "-" or "."; a day already
 * written YYYY-MM-DD is read as it is.
 */
export function parseTypedDay(language: Language, text: string): string | null {
  const typed = text.trim();
  if (typed === "") return "";
  const iso = ISO_DAY.exec(typed);
  if (iso !== null) return isoDay(Number(iso[1]), Number(iso[2]), Number(iso[3]));
  const parts = TYPED_DAY.exec(typed);
  if (parts === null) return null;
  const [first, second, year] = [Number(parts[1]), Number(parts[2]), Number(parts[3])];
  return language === "en" ? isoDay(year, first, second) : isoDay(year, second, first);
}

/** Whether a day (YYYY-MM-DD) lies within the optional bounds, both included. */
export function dayWithin(day: string, min: string | undefined, max: string | undefined): boolean {
  return (min === undefined || min === "" || day >= min) && (max === undefined || max === "" || day <= max);
}
