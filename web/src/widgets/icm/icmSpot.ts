// One ICM spot of the worker: the hero's heads-up push/fold decision at a
// stage where payouts change the math. The worker computes every number;
// the page reads its answer defensively: malformed numbers are missing,
// never 0, and values outside their vocabulary are none.

import { localeTag, MISSING } from "../format";

export const ICM_STAGES = ["bubble", "itm", "ft"] as const;
export const ICM_ACTIONS = ["shove", "call", "reshove", "fold_vs_shove", "fold_first_in"] as const;
export const ICM_VERDICTS = ["mistake", "icm_mistake", "too_tight", "marginal", "good"] as const;
export const ICM_BEST_ACTIONS = ["call", "shove", "fold"] as const;
export const ICM_RANGE_KINDS = ["shove", "call"] as const;
export const ICM_RESULTS = ["won", "lost", "split", "uncalled"] as const;

export type IcmStage = (typeof ICM_STAGES)[number];
export type IcmAction = (typeof ICM_ACTIONS)[number];
export type IcmVerdict = (typeof ICM_VERDICTS)[number];
export type IcmBestAction = (typeof ICM_BEST_ACTIONS)[number];
export type IcmRangeKind = (typeof ICM_RANGE_KINDS)[number];
export type IcmResult = (typeof ICM_RESULTS)[number];

export interface IcmSpot {
  hand_id: string;
  played_at: string;
  tournament: string;
  source_id: string | null;
  currency: string | null;
  hero_cards: string | null;
  villain_cards: string | null;
  villain: string | null;
  threshold_range: string | null;
  stage: IcmStage | null;
  players_left: number | null;
  paid: number | null;
  players_left_exact: boolean;
  action: IcmAction | null;
  hero_stack_bb: number | null;
  eff_stack_bb: number | null;
  equity: number | null;
  req_equity_chip: number | null;
  req_equity_icm: number | null;
  risk_premium: number | null;
  ev_action_usd: number | null;
  ev_fold_usd: number | null;
  threshold_pct: number | null;
  fold_equity: number | null;
  actual_equity: number | null;
  ev_loss_usd: number;
  verdict: IcmVerdict | null;
  range_kind: IcmRangeKind | null;
  range_pct: number | null;
  range_text: string | null;
  range_player: boolean;
  best_action: IcmBestAction | null;
  actual_result: IcmResult | null;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

/** A finite number, or none (texts are not read as numbers). */
export function finiteOrNull(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** A text; a finite number becomes its text; anything else none. */
function textOrNull(value: unknown): string | null {
  if (typeof value === "string") return value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return null;
}

function oneOf<T extends string>(list: readonly T[], value: unknown): T | null {
  return typeof value === "string" && (list as readonly string[]).includes(value) ? (value as T) : null;
}

/** A spot from the worker's raw object; null when it has no usable hand id. */
export function normalizeIcmSpot(raw: unknown): IcmSpot | null {
  if (!isObject(raw)) return null;
  const id = raw.hand_id;
  let handId: string;
  if (typeof id === "string" && id !== "") handId = id;
  else if (typeof id === "number" && Number.isFinite(id)) handId = String(id);
  else return null;
  const num = (name: string) => finiteOrNull(raw[name]);
  const text = (name: string) => textOrNull(raw[name]);
  const loss = finiteOrNull(raw.ev_loss_usd);
  return {
    hand_id: handId,
    played_at: text("played_at") ?? "",
    tournament: text("tournament") ?? "",
    source_id: text("source_id"),
    currency: text("currency"),
    hero_cards: text("hero_cards"),
    villain_cards: text("villain_cards"),
    villain: text("villain"),
    threshold_range: text("threshold_range"),
    stage: oneOf(ICM_STAGES, raw.stage),
    players_left: num("players_left"),
    paid: num("paid"),
    players_left_exact: raw.players_left_exact !== false,
    action: oneOf(ICM_ACTIONS, raw.action),
    hero_stack_bb: num("hero_stack_bb"),
    eff_stack_bb: num("eff_stack_bb"),
    equity: num("equity"),
    req_equity_chip: num("req_equity_chip"),
    req_equity_icm: num("req_equity_icm"),
    risk_premium: num("risk_premium"),
    ev_action_usd: num("ev_action_usd"),
    ev_fold_usd: num("ev_fold_usd"),
    threshold_pct: num("threshold_pct"),
    fold_equity: num("fold_equity"),
    actual_equity: num("actual_equity"),
    ev_loss_usd: loss === null ? 0 : Math.max(0, loss),
    verdict: oneOf(ICM_VERDICTS, raw.verdict),
    range_kind: oneOf(ICM_RANGE_KINDS, raw.villain_range_kind),
    range_pct: num("villain_range_pct"),
    range_text: text("villain_range_text"),
    range_player: raw.range_source === "player",
    best_action: oneOf(ICM_BEST_ACTIONS, raw.best_action),
    actual_result: oneOf(ICM_RESULTS, raw.actual_result),
  };
}

/** Mistake, ICM mistake and too tight: the verdicts that cost money. */
export function isIcmMistake(verdict: IcmVerdict | null | undefined): boolean {
  return verdict === "mistake" || verdict === "icm_mistake" || verdict === "too_tight";
}

export type VerdictTone = "crit" | "warn" | "good" | "neutral";

export function verdictTone(verdict: IcmVerdict | null | undefined): VerdictTone {
  if (isIcmMistake(verdict)) return "crit";
  if (verdict === "marginal") return "warn";
  if (verdict === "good") return "good";
  return "neutral";
}

export type EquityTone = "unknown" | "ok" | "icm" | "bad";

export interface EquityBar {
  /** Each clamped to 0 … 100, or none. */
  equity: number | null;
  chip: number | null;
  icm: number | null;
  /** The ICM need, else the chip need. */
  need: number | null;
  tone: EquityTone;
  /** Points of equity short of the ICM need (negative when above it), one decimal. */
  gap: number | null;
  /** Both needs known and less than 14 points apart: their labels would overlap. */
  crowded: boolean;
}

/** Needs closer than this many points share their label space. */
export const CROWDED_POINTS = 14;

function clampPct(value: number | null): number | null {
  return value === null ? null : Math.min(100, Math.max(0, value));
}

export function equityBar(spot: Pick<IcmSpot, "equity" | "req_equity_chip" | "req_equity_icm">): EquityBar {
  const equity = clampPct(spot.equity);
  const chip = clampPct(spot.req_equity_chip);
  const icm = clampPct(spot.req_equity_icm);
  const need = icm ?? chip;
  let tone: EquityTone;
  if (equity === null || need === null) tone = "unknown";
  else if (equity >= need) tone = "ok";
  else if (chip !== null && equity >= chip) tone = "icm";
  else tone = "bad";
  const gap = icm !== null && equity !== null ? Math.round((icm - equity) * 10) / 10 : null;
  const crowded = chip !== null && icm !== null && Math.abs(icm - chip) < CROWDED_POINTS;
  return { equity, chip, icm, need, tone, gap, crowded };
}

export interface BarLabel {
  /** Left edge in per cent of the track, or, for an "end" label, its right edge. */
  at: number;
  anchor: "middle" | "start" | "end";
}

export interface IcmBarLayout {
  chip: BarLabel | null;
  icm: BarLabel | null;
  you: BarLabel | null;
}

function within(value: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, value));
}

/**
 * Where the large bar's labels sit: the needs above the track within
 * 7 … 93 % (crowded needs: the chip label ends at its need and the ICM label
 * starts at its need), the hero's equity below it within 6 … 94 %.
 */
export function icmBarLayout(bar: EquityBar): IcmBarLayout {
  const need = (value: number | null, crowdedAnchor: "start" | "end"): BarLabel | null => {
    if (value === null) return null;
    return bar.crowded ? { at: value, anchor: crowdedAnchor } : { at: within(value, 7, 93), anchor: "middle" };
  };
  return {
    chip: need(bar.chip, "end"),
    icm: need(bar.icm, "start"),
    you: bar.equity === null ? null : { at: within(bar.equity, 6, 94), anchor: "middle" },
  };
}

const usdFormats = new Map<string, Intl.NumberFormat>();

/** US dollars: two decimals below 100 in absolute value, else none; "—" when missing. */
export function formatUsd(locale: string, value: number | null | undefined): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return MISSING;
  const tag = localeTag(locale);
  const digits = Math.abs(value) < 100 ? 2 : 0;
  const key = `${tag}|${digits}`;
  let format = usdFormats.get(key);
  if (format === undefined) {
    format = new Intl.NumberFormat(tag, {
      style: "currency",
      currency: "USD",
      minimumFractionDigits: digits,
      maximumFractionDigits: digits,
    });
    usdFormats.set(key, format);
  }
  return format.format(value);
}

/** The next-time line: "fold every hand here" without a threshold range; else call or shove that range. */
export function nextTimeKey(spot: Pick<IcmSpot, "threshold_range" | "threshold_pct" | "action">): string {
  if (!spot.threshold_range || spot.threshold_pct === null || spot.threshold_pct === 0) return "icm.next_none";
  return spot.action === "call" || spot.action === "fold_vs_shove" ? "icm.next.call" : "icm.next.shove";
}
