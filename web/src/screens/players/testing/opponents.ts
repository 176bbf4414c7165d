// Small opponent answers for the opponents screens' tests.

import type { PlayerAnswer, PlayerListItem } from "../types";

export function listItem(over: Partial<PlayerListItem> & { id: string }): PlayerListItem {
  return {
    nickname: `Player${over.id}`,
    brand: "GG",
    type: "fish",
    hands: 120,
    tournaments: 9,
    stats: {
      vpip: { v: 41.25, n: 120 },
      pfr: { v: 8, n: 120 },
      three_bet: { v: 4.5, n: 19 },
      af: { v: 1.234, n: 40 },
      wtsd: { v: 33, n: 40 },
      bb100: { v: -12.5, n: 120 },
    },
    last_seen: "2026-03-10 21:00:00",
    tags: [],
    has_notes: false,
    ...over,
  };
}

export function playerAnswer(over: Partial<PlayerAnswer> = {}): PlayerAnswer {
  return {
    id: "42",
    nickname: "RiverRat",
    brand: "GG",
    type: "maniac",
    hands: 240,
    tournaments: 17,
    last_seen: "2026-03-09 20:15:00",
    stats: {
      vpip: { v: 48.1, n: 240 },
      pfr: { v: 30.2, n: 240 },
      three_bet: { v: 14.5, n: 60 },
      fold_to_3bet: { v: 40, n: 12 },
      cbet: { v: 80, n: 30 },
      fold_to_cbet: { v: 20, n: 25 },
      af: { v: 3.456, n: 70 },
      wtsd: { v: 35, n: 70 },
    },
    notes: "",
    tags: ["aggro"],
    note_short: "MANIAC (n240) · raises everything",
    note_written_at: "2026-03-01 10:00:00",
    note_hands: 180,
    by_position: [{ key: "BTN", hands: 40, stats: { vpip: { v: 70, n: 15 }, pfr: { v: 50, n: 14 } }, net_bb: 12 }],
    shown_grid: [{ cls: "AKs", n: 2, r: 1, c: 1 }],
    showdowns: [],
    vs_hero: [],
    aliases: [],
    ...over,
  };
}
