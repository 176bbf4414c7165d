// The shapes of the worker's hand answers, as far as the hands screens read
// them. The worker owns these records; unread members stay open.

export type Street = "PREFLOP" | "FLOP" | "TURN" | "RIVER" | "SHOWDOWN";

export const STREET_ORDER: readonly Street[] = ["PREFLOP", "FLOP", "TURN", "RIVER", "SHOWDOWN"];

/** The streets that deal board cards, in order. */
export const BOARD_STREETS = ["FLOP", "TURN", "RIVER"] as const;
export type BoardStreet = (typeof BOARD_STREETS)[number];

export interface HudStat {
  v?: number | null;
}

export interface SeatHudRecord {
  type?: string | null;
  hands?: number | null;
  stats?: { vpip?: HudStat | null; pfr?: HudStat | null; three_bet?: HudStat | null } | null;
}

export interface HandSeat {
  seat: number;
  nickname?: string | null;
  is_hero?: boolean;
  /** One of the user's own accounts. */
  own?: boolean;
  position?: string | null;
  /** Chips at the start of the hand. */
  stack: number;
  cards?: string | null;
  /** "corroborated", "single_hand", "unmapped", "conflict" … */
  link_status?: string | null;
  player_id?: number | string | null;
  hud?: SeatHudRecord | null;
  [key: string]: unknown;
}

export interface HandAction {
  seq: number;
  street: Street | (string & {});
  kind: string;
  seat: number;
  /** Chips put in; negative for a return. */
  contribution?: number | null;
  amount?: number | null;
  raise_to?: number | null;
  all_in?: boolean | null;
  /** The hand-history line. */
  raw?: string | null;
  [key: string]: unknown;
}

export interface HandReview {
  tags: string[];
  note: string;
}

/** One hand of `hand/<id>`. */
export interface HandRecord {
  id: string;
  played_at?: string | null;
  tournament?: string | null;
  level?: number | string | null;
  /** The big blind in chips. */
  bb?: number | null;
  total_pot?: number | null;
  max_seats?: number | null;
  button_seat?: number | null;
  seats: HandSeat[];
  actions: HandAction[];
  /** The whole board so far on each street (the turn entry holds four cards). */
  boards?: Partial<Record<BoardStreet, string | null>> | null;
  review?: Partial<HandReview> | null;
  icm?: Record<string, unknown> | null;
  [key: string]: unknown;
}

/** One hand of the `hands` list answer. */
export interface HandListItem {
  id: string;
  played_at?: string | null;
  tournament?: string | null;
  position?: string | null;
  cards?: string | null;
  eff_stack_bb?: number | null;
  pf_sit?: string | null;
  pf_vs_pos?: string | null;
  line?: string | null;
  flop?: string | null;
  turn?: string | null;
  river?: string | null;
  pot_bb?: number | null;
  net_bb?: number | null;
  ev_bb?: number | null;
  /** 0 to 1, or null when the hand had no all-in. */
  equity?: number | null;
  tags?: string[] | null;
  note?: string | null;
  [key: string]: unknown;
}

/** The `hands` answer. */
export interface HandListAnswer {
  items: HandListItem[];
  total: number;
  page: number;
  size: number;
  net_bb?: number | null;
  ev_bb?: number | null;
}
