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

/**
 * When a hand was played, for its page's title: the same day, month and time
 * as the hands list shows (`dateTime` of the display zone); the worker's text
 * as it is when it does not parse.
 */
export function playedTimeText(i18n: Pick<I18n, "dateTime">, instant: string | undefined, raw: string): string {
  const date = instant === undefined ? null : new Date(instant);
  if (date === null || Number.isNaN(date.getTime())) return raw;
  return i18n.dateTime(date.getTime());
}
