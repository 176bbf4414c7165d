// How the All-in or Fold tables write money, shares and tones.

import { MINUS, MISSING, type NumberFormat } from "../../widgets";

/** Signed USD money; an amount below half a cent has no sign. */
export function signedMoney(fmt: NumberFormat, v: number): string {
  const text = fmt.cents(Math.abs(v), "USD");
  if (Math.abs(v) < 0.005) return text;
  return v > 0 ? `+${text}` : `${MINUS}${text}`;
}

/** A share in percent with one decimal, or the missing mark. */
export function pctText(fmt: NumberFormat, v: number | null): string {
  return v === null ? MISSING : `${fmt.one(v)}%`;
}

/** "pos" or "neg" by the sign, none for a missing or zero value. */
export function tone(v: number | null | undefined): string | undefined {
  return v === null || v === undefined || Math.abs(v) < 1e-9 ? undefined : v > 0 ? "pos" : "neg";
}
