// Pure logic of the All-in or Fold screen: reading the worker's answers,
// spot texts and orders, the route's filters and the opponents' table.

import { isCalendarDay } from "../../lib";

export interface AofBlock {
  hands: number;
  net_bb: number;
  ev_bb: number;
  luck_bb: number;
  money: number;
  bb100: number;
  ev_bb100: number;
  allin_pct: number | null;
}

export interface AofDeviation {
  id: string;
  played_at: string;
  position: string;
  hand: string;
  spot: string;
  action: "allin" | "fold";
  chart: "allin" | "fold";
  net_bb: number;
  ev_bb: number | null;
}

export interface AofSummary {
  total: AofBlock;
  by_stake: Record<string, AofBlock>;
  by_position: Record<string, AofBlock>;
  by_spot: Record<string, AofBlock>;
  chart: Partial<Record<"followed" | "deviated" | "too_loose" | "too_tight", AofBlock>>;
  deviations: AofDeviation[];
  pool: Record<string, { n: number; allin_pct: number | null }>;
  stakes: string[];
  from: string | null;
  to: string | null;
  last_collected_at: string | null;
}

export interface AofShare {
  n: number;
  allin_pct: number | null;
}

export interface AofPlayer {
  nickname: string;
  brand: string;
  decisions: number;
  first_in: AofShare;
  facing: AofShare;
  spots: Record<string, AofShare & { pool_pct: number | null }>;
  shown: Array<{ hand: string; position: string | null; spot: string; action: "allin" | "fold" }>;
  last_seen: string | null;
}

export interface AofPlayers {
  players: AofPlayer[];
  naming: { aliases: number; named: number };
}

function obj(v: unknown): Record<string, unknown> {
  return v !== null && typeof v === "object" && !Array.isArray(v) ? (v as Record<string, unknown>) : {};
}
function finite(v: unknown): number | null {
  return typeof v === "number" && Number.isFinite(v) ? v : null;
}
function num(v: unknown): number {
  return finite(v) ?? 0;
}
function text(v: unknown): string | null {
  return typeof v === "string" ? v : null;
}
function isAct(v: unknown): v is "allin" | "fold" {
  return v === "allin" || v === "fold";
}

export function readAofBlock(v: unknown): AofBlock {
  const b = obj(v);
  return {
    hands: num(b.hands),
    net_bb: num(b.net_bb),
    ev_bb: num(b.ev_bb),
    luck_bb: num(b.luck_bb),
    money: num(b.money),
    bb100: num(b.bb100),
    ev_bb100: num(b.ev_bb100),
    allin_pct: finite(b.allin_pct),
  };
}

function blocks(v: unknown): Record<string, AofBlock> {
  const out: Record<string, AofBlock> = {};
  for (const [k, b] of Object.entries(obj(v))) out[k] = readAofBlock(b);
  return out;
}

function share(v: unknown): AofShare {
  const s = obj(v);
  return { n: num(s.n), allin_pct: finite(s.allin_pct) };
}

export function normalizeAofSummary(data: unknown): AofSummary {
  const d = obj(data);
  const chartIn = obj(d.chart);
  const chart: AofSummary["chart"] = {};
  for (const k of ["followed", "deviated", "too_loose", "too_tight"] as const) {
    if (k in chartIn) chart[k] = readAofBlock(chartIn[k]);
  }
  const deviations: AofDeviation[] = [];
  for (const item of Array.isArray(d.deviations) ? d.deviations : []) {
    const x = obj(item);
    if (!isAct(x.action) || !isAct(x.chart)) continue;
    deviations.push({
      id: String(x.id ?? ""),
      played_at: text(x.played_at) ?? "",
      position: text(x.position) ?? "",
      hand: text(x.hand) ?? "",
      spot: text(x.spot) ?? "",
      action: x.action,
      chart: x.chart,
      net_bb: num(x.net_bb),
      ev_bb: finite(x.ev_bb),
    });
  }
  const pool: AofSummary["pool"] = {};
  for (const [k, v] of Object.entries(obj(d.pool))) pool[k] = share(v);
  return {
    total: readAofBlock(d.total),
    by_stake: blocks(d.by_stake),
    by_position: blocks(d.by_position),
    by_spot: blocks(d.by_spot),
    chart,
    deviations,
    pool,
    stakes: (Array.isArray(d.stakes) ? d.stakes : []).filter((s): s is string => typeof s === "string"),
    from: text(d.from),
    to: text(d.to),
    last_collected_at: text(d.last_collected_at),
  };
}

export function normalizeAofPlayers(data: unknown): AofPlayers {
  const d = obj(data);
  const players: AofPlayer[] = [];
  for (const item of Array.isArray(d.players) ? d.players : []) {
    const p = obj(item);
    const nickname = text(p.nickname);
    if (nickname === null || nickname === "") continue;
    const spots: AofPlayer["spots"] = {};
    for (const [k, v] of Object.entries(obj(p.spots))) spots[k] = { ...share(v), pool_pct: finite(obj(v).pool_pct) };
    const shown: AofPlayer["shown"] = [];
    for (const s of Array.isArray(p.shown) ? p.shown : []) {
      const x = obj(s);
      if (!isAct(x.action)) continue;
      shown.push({ hand: text(x.hand) ?? "", position: text(x.position), spot: text(x.spot) ?? "", action: x.action });
    }
    players.push({
      nickname,
      brand: text(p.brand) ?? "",
      decisions: num(p.decisions),
      first_in: share(p.first_in),
      facing: share(p.facing),
      spots,
      shown,
      last_seen: text(p.last_seen),
    });
  }
  const naming = obj(d.naming);
  return { players, naming: { aliases: num(naming.aliases), named: num(naming.named) } };
}

export type SpotKind = "first_in" | "vs" | "vs_multi" | "other";

export interface AofSpot {
  position: string;
  spot: string;
  kind: SpotKind;
  /** The all-in player of a "vs" spot. */
  vs: string | null;
}

/** A spot text: "position spot", or just "spot" with the given position. */
export function parseAofSpot(spotText: string, position?: string | null): AofSpot {
  const words = spotText
    .trim()
    .split(/\s+/)
    .filter((w) => w !== "");
  let pos: string | null | undefined = position;
  let spot: string;
  if (words.length > 1) {
    pos = words[0];
    spot = words.slice(1).join(" ");
  } else {
    spot = words[0] ?? "";
  }
  if (pos === undefined || pos === null || pos === "" || pos === "None" || pos === "null") pos = "?";
  let kind: SpotKind = "other";
  let vs: string | null = null;
  if (spot === "first_in") kind = "first_in";
  else if (spot === "vs_multi") kind = "vs_multi";
  else if (spot.startsWith("vs_") && spot.length > 3) {
    kind = "vs";
    vs = spot.slice(3);
  }
  return { position: pos, spot, kind, vs };
}

type Translate = (key: string, args?: Readonly<Record<string, unknown>>) => string;

/** The spot's own text ("first in", "vs BTN all-in", …). */
export function spotText(t: Translate, spot: AofSpot): string {
  switch (spot.kind) {
    case "first_in":
      return t("aof.spot.first_in");
    case "vs":
      return t("aof.spot.vs", { pos: spot.vs });
    case "vs_multi":
      return t("aof.spot.vs_multi");
    default:
      return spot.spot === "" ? "—" : spot.spot;
  }
}

export function spotLabel(t: Translate, spot: AofSpot): string {
  return `${spot.position} · ${spotText(t, spot)}`;
}

export const AOF_POSITION_ORDER = ["BTN", "SB", "BB", "CO"];
export const AOF_VS_ORDER = ["CO", "BTN", "SB", "BB"];

function byText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

export function comparePositions(a: string, b: string): number {
  const ia = AOF_POSITION_ORDER.indexOf(a);
  const ib = AOF_POSITION_ORDER.indexOf(b);
  if (ia >= 0 || ib >= 0) return (ia < 0 ? Infinity : ia) - (ib < 0 ? Infinity : ib) || 0;
  return byText(a, b);
}

const KIND_ORDER: Record<SpotKind, number> = { first_in: 0, vs: 1, vs_multi: 2, other: 3 };

export function compareSpots(a: AofSpot, b: AofSpot): number {
  const byPos = comparePositions(a.position, b.position);
  if (byPos !== 0) return byPos;
  const byKind = KIND_ORDER[a.kind] - KIND_ORDER[b.kind];
  if (byKind !== 0) return byKind;
  if (a.kind === "vs") {
    const va = AOF_VS_ORDER.indexOf(a.vs ?? "");
    const vb = AOF_VS_ORDER.indexOf(b.vs ?? "");
    const d = (va < 0 ? AOF_VS_ORDER.length : va) - (vb < 0 ? AOF_VS_ORDER.length : vb);
    if (d !== 0) return d;
  }
  return byText(a.spot, b.spot);
}

/** Spot keys in spot order. */
export function orderSpotKeys(keys: readonly string[]): string[] {
  return [...keys].sort((a, b) => compareSpots(parseAofSpot(a), parseAofSpot(b)) || byText(a, b));
}

function stakeNumber(stake: string): number | null {
  const m = /\/\s*\$?(\d+(?:\.\d+)?)/.exec(stake);
  return m === null ? null : Number(m[1]);
}

/** By the first number after a "/" (stakes without one last), then by text. */
export function stakeOrder(a: string, b: string): number {
  const na = stakeNumber(a);
  const nb = stakeNumber(b);
  if (na !== null && nb !== null && na !== nb) return na - nb;
  if ((na === null) !== (nb === null)) return na === null ? 1 : -1;
  return byText(a, b);
}

export type PoolVerdict = "looser" | "tighter" | null;

/** Whether a player goes all-in clearly more or less often than the pool in a spot. */
export function poolVerdict(spot: { n: number; allin_pct: number | null; pool_pct: number | null }): PoolVerdict {
  if (spot.allin_pct === null || spot.pool_pct === null || spot.n < 15) return null;
  const d = spot.allin_pct - spot.pool_pct;
  if (d >= 10) return "looser";
  if (d <= -10) return "tighter";
  return null;
}

export interface AofFilters {
  stake: string;
  from: string;
  to: string;
}

/** The route's filters: a stake when not empty, dates only when they name a calendar day. */
export function readAofFilters(query: Readonly<Record<string, string>>): AofFilters {
  return {
    stake: query.stake ?? "",
    from: isCalendarDay(query.from ?? "") ? query.from : "",
    to: isCalendarDay(query.to ?? "") ? query.to : "",
  };
}

export type AofDateFilter = "from" | "to";

/** The route's date filters that are set but name no calendar day (left out of the request). */
export function wrongAofFilters(query: Readonly<Record<string, string>>): AofDateFilter[] {
  return (["from", "to"] as const).filter((key) => {
    const value = query[key] ?? "";
    return value !== "" && !isCalendarDay(value);
  });
}

/** Params without absent or empty members, in name order. */
export function requestParams(params: Readonly<Record<string, unknown>>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const key of Object.keys(params).sort()) {
    const v = params[key];
    if (v === undefined || v === null || v === "") continue;
    out[key] = v;
  }
  return out;
}

/** Days from one YYYY-MM-DD to another, counting both. */
export function spanDays(from: string, to: string): number | null {
  const a = Date.parse(`${from}T00:00:00Z`);
  const b = Date.parse(`${to}T00:00:00Z`);
  if (!Number.isFinite(a) || !Number.isFinite(b)) return null;
  return Math.round((b - a) / 86_400_000) + 1;
}

export type OpponentColumn = "player" | "decisions" | "first_in" | "facing" | "last_seen";
export interface OpponentSort {
  column: OpponentColumn;
  direction: "asc" | "desc";
}
export const DEFAULT_OPPONENT_SORT: OpponentSort = { column: "decisions", direction: "desc" };

export function nextOpponentSort(current: OpponentSort, column: OpponentColumn): OpponentSort {
  if (current.column === column) return { column, direction: current.direction === "asc" ? "desc" : "asc" };
  return { column, direction: column === "player" ? "asc" : "desc" };
}

function opponentValue(p: AofPlayer, column: OpponentColumn): string | number | null {
  switch (column) {
    case "player":
      return p.nickname.toLowerCase();
    case "decisions":
      return p.decisions;
    case "first_in":
      return p.first_in.allin_pct;
    case "facing":
      return p.facing.allin_pct;
    case "last_seen":
      return p.last_seen;
  }
}

/** Opponents in the sort's order; missing values last, ties by decisions descending. */
export function sortOpponents(players: readonly AofPlayer[], sort: OpponentSort): AofPlayer[] {
  const sign = sort.direction === "asc" ? 1 : -1;
  return [...players].sort((a, b) => {
    const va = opponentValue(a, sort.column);
    const vb = opponentValue(b, sort.column);
    if (va === null || vb === null) {
      if (va !== vb) return va === null ? 1 : -1;
    } else if (va !== vb) {
      return (va < vb ? -1 : 1) * sign;
    }
    return b.decisions - a.decisions;
  });
}

/** Newest first by their time text. */
export function newestFirst<T extends { played_at: string }>(rows: readonly T[]): T[] {
  return [...rows].sort((a, b) => byText(b.played_at, a.played_at));
}
