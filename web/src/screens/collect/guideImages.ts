// The pictures of the illustrated PokerCraft check, by step (drawn by
// tools/make_guide_images.py). Step 4 has none.

import handHistory from "./guide/hand-history.webp";
import handHistoryThumb from "./guide/hand-history-thumb.webp";
import openTournament from "./guide/open-tournament.webp";
import openTournamentThumb from "./guide/open-tournament-thumb.webp";
import refresh from "./guide/refresh.webp";
import refreshThumb from "./guide/refresh-thumb.webp";

export interface GuideImage {
  /** The full picture, 1200 × 749. */
  src: string;
  /** The smaller picture shown on the step's card. */
  thumb: string;
  /** The key of the picture's description. */
  altKey: string;
}

export const GUIDE_IMAGES: Readonly<Record<number, GuideImage>> = {
  1: { src: refresh, thumb: refreshThumb, altKey: "guide.alt.refresh" },
  2: { src: openTournament, thumb: openTournamentThumb, altKey: "guide.alt.open_tournament" },
  3: { src: handHistory, thumb: handHistoryThumb, altKey: "guide.alt.hand_history" },
};

/** The declared size of every thumbnail on its card. */
export const THUMB_WIDTH = 720;
export const THUMB_HEIGHT = 450;
