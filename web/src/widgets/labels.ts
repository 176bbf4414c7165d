// Texts made from the worker's codes: card lists, positions and times.

export const SUIT_GLYPHS: Readonly<Record<string, string>> = { s: "♠", h: "♥", d: "♦", c: "♣" };

export interface Card {
  /** "10" for a "T". */
  rank: string;
  /** The suit letter in lower case (also the card's style class). */
  suit: string;
  glyph: string;
}

/** The cards of a text such as "Th 9s": every token of two characters or more. */
export function parseCards(text: string | null | undefined): Card[] {
  if (typeof text !== "string") return [];
  return text
    .split(/\s+/)
    .filter((token) => token.length >= 2)
    .map((token) => {
      const rankText = token.slice(0, -1);
      const suit = token.slice(-1).toLowerCase();
      return { rank: rankText === "T" ? "10" : rankText, suit, glyph: SUIT_GLYPHS[suit] ?? suit };
    });
}

const POSITION_LABELS: Readonly<Record<string, string>> = {
  UTG: "UTG",
  UTG1: "UTG+1",
  UTG2: "UTG+2",
  LJ: "LJ",
  HJ: "HJ",
  CO: "CO",
  BTN: "BTN",
  SB: "SB",
  BB: "BB",
};

/** The label of a position code; another code unchanged; "—" for none. */
export function positionLabel(code: string | null | undefined): string {
  if (code === null || code === undefined || code === "") return "—";
  return Object.hasOwn(POSITION_LABELS, code) ? POSITION_LABELS[code] : code;
}

/**
 * A worker time ("2026-03-10 18:40:00") in the form the date parser reads:
 * the first space becomes "T". None for an empty text.
 */
export function workerTimeText(text: string | null | undefined): string | null {
  if (typeof text !== "string" || text === "") return null;
  return text.replace(" ", "T");
}
