// Number and money formats of the analysis screens, in the display
// language's locale. Every format gives "—" for a missing value.

import { useMemo } from "react";
import { useI18n, type Language } from "../i18n";

export const MISSING = "—";
/** The minus sign (U+2212) that signed numbers use instead of a hyphen. */
export const MINUS = "\u2212";

/** A number, or a missing value. */
export type MaybeNumber = number | null | undefined;

export interface NumberFormat {
  /** Exactly one decimal. */
  one(v: MaybeNumber): string;
  /** No decimals. */
  int(v: MaybeNumber): string;
  /** Exactly two decimals. */
  two(v: MaybeNumber): string;
  /** "+" before a positive value, "−" before a negative one, then the absolute value with 0, 1 or 2 decimals. */
  signed(v: MaybeNumber, digits?: number): string;
  /** Whole units of a currency (USD by default). */
  money(v: MaybeNumber, currency?: string): string;
  /** Money to the cent: whole amounts and those from 1,000 up without decimals, others with the currency's own decimals. */
  cents(v: MaybeNumber, currency?: string): string;
}

/** The locale of a display language ("vi" or "vi-VN" → "vi-VN"; anything else "en-US"). */
export function localeTag(language: Language | string): string {
  return language === "vi" || language.toLowerCase().startsWith("vi-") ? "vi-VN" : "en-US";
}

function isNumber(v: MaybeNumber): v is number {
  return typeof v === "number" && Number.isFinite(v);
}

function fixed(tag: string, digits: number): Intl.NumberFormat {
  return new Intl.NumberFormat(tag, { minimumFractionDigits: digits, maximumFractionDigits: digits });
}

const moneyFormats = new Map<string, Intl.NumberFormat | null>();

/**
 * The currency format of a locale and currency, whole units or the
 * currency's own decimals, made once per page; null when the platform
 * refuses the code.
 */
function moneyFormat(tag: string, currency: string, whole = true): Intl.NumberFormat | null {
  const key = `${tag}|${currency}|${whole ? "whole" : "cents"}`;
  let format = moneyFormats.get(key);
  if (format === undefined) {
    try {
      format = new Intl.NumberFormat(
        tag,
        whole
          ? { style: "currency", currency, minimumFractionDigits: 0, maximumFractionDigits: 0 }
          : { style: "currency", currency },
      );
    } catch {
      format = null;
    }
    moneyFormats.set(key, format);
  }
  return format;
}

/**
 * A money value with no decimals in the locale's currency format; a code
 * the platform refuses gives the code, a space and the whole number.
 */
export function formatMoney(locale: Language | string, value: MaybeNumber, currency: string = "USD"): string {
  if (!isNumber(value)) return MISSING;
  const tag = localeTag(locale);
  const format = moneyFormat(tag, currency);
  if (format !== null) return format.format(value);
  return `${currency} ${fixed(tag, 0).format(value)}`;
}

/** Amounts from this size up read in whole units even in the format to the cent. */
export const CENTS_BELOW = 1000;

/**
 * A money value to the cent: a whole amount reads without decimals ($25), any
 * other below 1,000 with the currency's own decimals ($10.80, never rounded
 * to $11); from 1,000 up the cents are noise and the amount reads in whole
 * units ($5,077). A code the platform refuses gives the code, a space and the
 * number with two decimals at most.
 */
export function formatMoneyCents(locale: Language | string, value: MaybeNumber, currency: string = "USD"): string {
  if (!isNumber(value)) return MISSING;
  const tag = localeTag(locale);
  const cents = moneyFormat(tag, currency, false);
  if (cents === null) {
    return `${currency} ${new Intl.NumberFormat(tag, { maximumFractionDigits: 2 }).format(value)}`;
  }
  if (Math.abs(value) >= CENTS_BELOW) return formatMoney(locale, value, currency);
  const digits = cents.resolvedOptions().maximumFractionDigits ?? 2;
  const scale = 10 ** digits;
  if (Math.round(value * scale) % scale === 0) return formatMoney(locale, Math.round(value) || 0, currency);
  return cents.format(value);
}

/** The formats of a display language. */
export function numberFormats(locale: Language): NumberFormat {
  const tag = localeTag(locale);
  const byDigits = [fixed(tag, 0), fixed(tag, 1), fixed(tag, 2)];
  const with_ = (format: Intl.NumberFormat) => (v: MaybeNumber) => (isNumber(v) ? format.format(v) : MISSING);
  return {
    int: with_(byDigits[0]),
    one: with_(byDigits[1]),
    two: with_(byDigits[2]),
    signed(v, digits = 1) {
      if (!isNumber(v)) return MISSING;
      const format = byDigits[Math.min(2, Math.max(0, Math.trunc(digits)))];
      const sign = v > 0 ? "+" : v < 0 ? MINUS : "";
      return sign + format.format(Math.abs(v));
    },
    money: (v, currency) => formatMoney(locale, v, currency),
    cents: (v, currency) => formatMoneyCents(locale, v, currency),
  };
}

export function useNumberFormat(): NumberFormat {
  const { locale } = useI18n();
  return useMemo(() => numberFormats(locale), [locale]);
}
