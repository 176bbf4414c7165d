// Cards as inline text ("10♥ 9♠") and as card faces.

import { parseCards } from "./labels";

export function InlineCards({ cards }: { cards: string | null | undefined }) {
  const parsed = parseCards(cards);
  if (parsed.length === 0) return <span className="faint">—</span>;
  return (
    <span className="icards">
      {parsed.map((card, i) => (
        <span key={i} className={`icard ${card.suit}`}>
          {card.rank}
          {card.glyph}
        </span>
      ))}
    </span>
  );
}

export type CardSize = "sm" | "md" | "lg";

export interface CardFacesProps {
  cards: string | null | undefined;
  size?: CardSize;
  /** Face-down cards shown after the faces. */
  hidden?: number;
}

export function CardFaces({ cards, size = "md", hidden = 0 }: CardFacesProps) {
  const sizeClass = size === "md" ? "" : ` ${size}`;
  const backs = Math.max(0, Math.trunc(hidden));
  return (
    <span className="cards">
      {parseCards(cards).map((card, i) => (
        <span key={i} className={`pcard${sizeClass} ${card.suit}`}>
          <span className="rank">{card.rank}</span>
          <span className="suit">{card.glyph}</span>
        </span>
      ))}
      {Array.from({ length: backs }, (_, i) => (
        <span key={`back-${i}`} className={`pcard${sizeClass} back`} aria-hidden="true" />
      ))}
    </span>
  );
}
