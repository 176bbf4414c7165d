import { LOCALE_TAGS, translate } from "./translate";
import type { Language, TextArgs } from "./types";

/** A date-time text or milliseconds since the epoch, as the platform's date parser reads them. */
export type Instant = string | number | null | undefined;

/** The formatting context every screen reads through `useI18n`. */
export interface I18n {
  readonly locale: Language;
  /** The zone of the `timezone` setting, or undefined for the computer's zone. */
  readonly timeZone: string | undefined;
  readonly t: (key: string, args?: TextArgs) => string;
  readonly num: (x: number | null | undefined) => string;
  readonly pct: (part: number, whole: number) => string;
  readonly time: (x: Instant) => string;
  readonly dateShort: (x: Instant) => string;
  /** A calendar date "YYYY-MM-DD", shown the same in every zone. */
  readonly day: (d: string | null | undefined) => string;
  readonly dateTime: (x: Instant) => string;
  readonly when: (x: Instant, now?: Instant) => string;
  readonly ago: (x: Instant, now?: Instant) => string;
  readonly duration: (seconds: number | null | undefined) => string;
  /** Bytes as gigabytes, without a unit (screens put it into `unit.gb`). */
  readonly gb: (bytes: number | null | undefined) => string;
}

const NO_VALUE = "—";
const GIB = 1024 ** 3;
const CALENDAR_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * The display zone for the `timezone` setting: the setting itself when it
 * names a zone the platform knows, else undefined (the computer's zone).
 */
export function resolveTimeZone(setting: string | null | undefined): string | undefined {
  if (typeof setting !== "string" || setting === "" || setting === "system") return undefined;
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: setting });
    return setting;
  } catch {
    return undefined;
  }
}

function toDate(x: Instant): Date | null {
  if (x === null || x === undefined || x === "") return null;
  const date = new Date(x);
  return Number.isNaN(date.getTime()) ? null : date;
}

function calendarDate(d: string): Date | null {
  const match = CALENDAR_DATE.exec(d);
  if (match === null) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day));
  const exact = date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
  return exact ? date : null;
}

/** `make()`'s result, made on the first call: the platform's formatters are slow to make, and
 * most contexts use few of theirs (the first paint none). */
function once<T>(make: () => T): () => T {
  let made: T | undefined;
  return () => (made ??= make());
}

/** Builds the formatting context for a language, a `timezone` setting and the browser label. */
export function buildI18n(language: Language, timeZoneSetting?: string | null, browserLabel: string = "Safari"): I18n {
  const locale = LOCALE_TAGS[language];
  const timeZone = resolveTimeZone(timeZoneSetting);

  const numbers = once(() => new Intl.NumberFormat(locale));
  const percents = once(() => new Intl.NumberFormat(locale, { style: "percent", maximumFractionDigits: 1 }));
  const gigabytes = once(() => new Intl.NumberFormat(locale, { maximumFractionDigits: 1 }));
  const clock = once(
    () => new Intl.DateTimeFormat(locale, { hour: "2-digit", minute: "2-digit", hourCycle: "h23", timeZone }),
  );
  const dayMonth = once(() => new Intl.DateTimeFormat(locale, { day: "2-digit", month: "2-digit", timeZone }));
  const fullDay = once(
    () =>
      new Intl.DateTimeFormat(locale, {
        day: "2-digit",
        month: "2-digit",
        year: "numeric",
        timeZone: "UTC",
      }),
  );
  const calendarDay = once(
    () =>
      new Intl.DateTimeFormat("en-US", {
        year: "numeric",
        month: "2-digit",
        day: "2-digit",
        timeZone,
      }),
  );

  const t = (key: string, args: TextArgs = {}): string => {
    const merged: Record<string, unknown> = { ...args };
    if (merged.browser === undefined) merged.browser = browserLabel;
    return translate(language, key, merged);
  };

  const time = (x: Instant): string => {
    const date = toDate(x);
    return date === null ? NO_VALUE : clock().format(date);
  };

  const dateShort = (x: Instant): string => {
    const date = toDate(x);
    return date === null ? NO_VALUE : dayMonth().format(date);
  };

  const nowDate = (now: Instant): Date | null => (now === undefined ? new Date() : toDate(now));

  return {
    locale: language,
    timeZone,
    t,
    num: (x) => (x === null || x === undefined ? NO_VALUE : numbers().format(x)),
    pct: (part, whole) => (whole > 0 ? percents().format(part / whole) : NO_VALUE),
    time,
    dateShort,
    day: (d) => {
      if (typeof d !== "string" || d === "") return NO_VALUE;
      const date = calendarDate(d);
      return date === null ? NO_VALUE : fullDay().format(date);
    },
    dateTime: (x) => {
      const date = toDate(x);
      return date === null ? NO_VALUE : `${dayMonth().format(date)} ${clock().format(date)}`;
    },
    when: (x, now) => {
      const date = toDate(x);
      const reference = nowDate(now);
      if (date === null || reference === null) return NO_VALUE;
      if (calendarDay().format(date) === calendarDay().format(reference)) {
        return t("time.today", { time: clock().format(date) });
      }
      return `${dayMonth().format(date)} ${clock().format(date)}`;
    },
    ago: (x, now) => {
      const date = toDate(x);
      const reference = nowDate(now);
      if (date === null || reference === null) return NO_VALUE;
      const seconds = Math.max(0, Math.round((reference.getTime() - date.getTime()) / 1000));
      if (seconds < 3) return t("time.just_now");
      if (seconds < 60) return t("ago.s", { count: seconds });
      return t("ago.m", { count: Math.floor(seconds / 60) });
    },
    duration: (s) => {
      if (s === null || s === undefined || !Number.isFinite(s)) return NO_VALUE;
      const total = Math.max(0, Math.round(s));
      if (total < 60) return t("dur.s", { s: total });
      const h = Math.floor(total / 3600);
      const m = Math.floor((total % 3600) / 60);
      return h > 0 ? t("dur.hm", { h, m }) : t("dur.m", { m });
    },
    gb: (bytes) => (bytes === null || bytes === undefined ? NO_VALUE : gigabytes().format(bytes / GIB)),
  };
}
