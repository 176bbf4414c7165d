// The shapes of the worker's opponent answers, as far as the page reads them.

import type { StatValue } from "../../widgets/opponents";

export interface PlayerListItem {
  id: string | number;
  nickname: string;
  brand?: string | null;
  type?: string | null;
  hands?: number | null;
  tournaments?: number | null;
  stats?: Partial<Record<"vpip" | "pfr" | "three_bet" | "af" | "wtsd" | "bb100", StatValue>> | null;
  last_seen?: string | null;
  tags?: string[] | null;
  has_notes?: boolean | null;
}

export interface PlayersAnswer {
  items: PlayerListItem[];
  total: number;
  size: number;
}

export interface PositionRow {
  key: string;
  hands?: number | null;
  stats?: Partial<Record<"vpip" | "pfr" | "rfi" | "three_bet", StatValue>> | null;
  net_bb?: number | null;
}

export interface ShownCell {
  cls: string;
  n: number;
  r?: number | null;
  c?: number | null;
}

export interface ShowdownRow {
  id: string;
  played_at?: string | null;
  position?: string | null;
  cards?: string | null;
  pf_sit?: string | null;
  pf_vs_pos?: string | null;
  line?: string | null;
  flop?: string | null;
  turn?: string | null;
  river?: string | null;
  eff_stack_bb?: number | null;
  net_bb?: number | null;
}

export interface VsHeroRow {
  id: string;
  played_at?: string | null;
  position?: string | null;
  opp_line?: string | null;
  hero_position?: string | null;
  hero_cards?: string | null;
  hero_line?: string | null;
  pot_bb?: number | null;
  hero_net_bb?: number | null;
}

export interface AliasRow {
  member: string;
  alias: string;
  status?: string | null;
  confirmations?: number | null;
}

export interface PlayerAnswer {
  id: string | number;
  nickname: string;
  brand?: string | null;
  type?: string | null;
  hands?: number | null;
  tournaments?: number | null;
  last_seen?: string | null;
  stats?: Partial<
    Record<"vpip" | "pfr" | "three_bet" | "fold_to_3bet" | "cbet" | "fold_to_cbet" | "af" | "wtsd", StatValue>
  > | null;
  notes?: string | null;
  tags?: string[] | null;
  note_short?: string | null;
  note_written_at?: string | null;
  note_hands?: number | null;
  by_position?: PositionRow[] | null;
  shown_grid?: ShownCell[] | null;
  showdowns?: ShowdownRow[] | null;
  vs_hero?: VsHeroRow[] | null;
  aliases?: AliasRow[] | null;
}
