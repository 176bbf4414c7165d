// Card text as ranks and suit glyphs ("Ah Kd" → "A♥ K♦"), for lines of text.

import { parseCards } from "../../widgets";

export function cardsText(cards: string): string {
  return parseCards(cards)
    .map((card) => card.rank + card.glyph)
    .join(" ");
}
