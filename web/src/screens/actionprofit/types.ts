// The Action Profit answers as far as the screen reads them.

import type { ApStats } from "../../widgets/actionprofit";

export interface ApGroupRow extends ApStats {
  key: string | number | null;
  hands?: number | null;
  /** Per cent of decisions that won, or null. */
  positive?: number | null;
  median?: number | null;
  p10?: number | null;
  p90?: number | null;
  sample?: "very_small" | "small" | (string & {}) | null;
}

export interface ApCoverage {
  valid?: number | null;
  excluded?: number | null;
  no_decisions?: number | null;
  not_built?: number | null;
  reasons?: Record<string, number> | null;
}

export interface ApSummaryAnswer {
  total?: (ApStats & { hands?: number | null }) | null;
  groups?: ApGroupRow[] | null;
  status?: { state?: string | null; coverage?: ApCoverage | null } | null;
}

export interface ApOccurrence {
  hand_id: string;
  seq: number;
  played_at?: string | null;
  tournament?: string | null;
  position?: string | null;
  cards?: string | null;
  board?: string | null;
  act?: string | null;
  tag?: string | null;
  size_bucket?: string | null;
  all_in?: boolean | null;
  spot?: string | null;
  pot_bb?: number | null;
  ap_bb?: number | null;
  net_bb?: number | null;
}

export interface ApOccurrencesAnswer {
  items?: ApOccurrence[] | null;
  total?: number | null;
  hands?: number | null;
  size?: number | null;
}
