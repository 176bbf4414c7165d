// Dates on the hands screens.

import { LOCALE_TAGS, type I18n } from "../../i18n";

const DAY = /^\d{4}-\d{2}-\d{2}$/;

/** A calendar date YYYY-MM-DD as day and month in the locale's order; it never shifts with the zone. */
export function shortDay(locale: I18n["locale"], day: string): string {
  if (!DAY.test(day)) return day;
  const date = new Date(`${day}T00:00:00Z`);
  if (Number.isNaN(date.getTime())) return day;
  return new Intl.DateTimeFormat(LOCALE_TAGS[locale], { day: "2-digit", month: "2-digit", timeZone: "UTC" }).format(
    date,
  );
}

/** Day, month and year in the order of each language: British in English, the Vietnamese locale's in Vietnamese. */
const FULL_DATE_LOCALES: Readonly<Record<I18n["locale"], string>> = { en: "en-GB", vi: "vi-VN" };

/**
 * When a hand was played, for its page's title: day/month/year with two-digit
 * day and month in the display zone, a space and the time ("06/10/2026
 * 16:51"); the worker's text as it is when it does not parse.
 */
export function playedTimeText(
  i18n: Pick<I18n, "locale" | "timeZone" | "time">,
  instant: string | undefined,
  raw: string,
): string {
  const date = instant === undefined ? null : new Date(instant);
  if (date === null || Number.isNaN(date.getTime())) return raw;
  const day = new Intl.DateTimeFormat(FULL_DATE_LOCALES[i18n.locale], {
    day: "2-digit",
    month: "2-digit",
    year: "numeric",
    timeZone: i18n.timeZone,
  }).format(date);
  return `${day} ${i18n.time(date.getTime())}`;
}
