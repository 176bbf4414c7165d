// How the tournaments screen writes its money, percentages, buy-in levels
// and an entry's buy-in.

import { MINUS, MISSING, type NumberFormat } from "../../widgets";
import { bandEnd, hasMoney, type BuyinLevel, type TournamentEntry } from "./tournaments";

/** Signed money to the cent: "+" or "−" before the absolute amount. */
export function signedMoney(fmt: NumberFormat, v: number | null | undefined, currency = "USD"): string {
  if (v === null || v === undefined || !Number.isFinite(v)) return MISSING;
  const text = fmt.cents(Math.abs(v), currency);
  return v > 0 ? `+${text}` : v < 0 ? `${MINUS}${text}` : text;
}

export function signedPct(fmt: NumberFormat, v: number | null): string {
  return v === null ? MISSING : `${fmt.signed(v)}%`;
}

/** The level's text: the USD band, and for other currencies the code before it. */
export function levelText(fmt: NumberFormat, level: BuyinLevel): string {
  const end = bandEnd(level.band);
  const usd = end === null ? `≥ ${fmt.money(level.band)}` : `${fmt.money(level.band)}–${fmt.money(end)}`;
  return level.currency === "USD" ? usd : `${level.currency} · ≈ ${usd}`;
}

export function buyinText(fmt: NumberFormat, entry: TournamentEntry): string {
  if (hasMoney(entry) && typeof entry.cost === "number") return fmt.cents(entry.cost, entry.money_currency || "USD");
  if (typeof entry.buyin === "number" && entry.currency) return fmt.cents(entry.buyin, entry.currency);
  return MISSING;
}
