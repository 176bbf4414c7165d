// The table replayer's model: the steps of a hand and the table at each step.
// Pure functions of the worker's hand record; the components only draw them.

import {
  BOARD_STREETS,
  STREET_ORDER,
  type BoardStreet,
  type HandAction,
  type HandRecord,
  type HandSeat,
  type Street,
} from "./handRecord";

/** Milliseconds between two steps while the replayer plays. */
export const REPLAY_STEP_MS = 900;

/** One step of the replayer: the first `upto` actions applied. */
export interface ReplayStep {
  upto: number;
  street: Street;
  /** The action of this step. */
  act?: HandAction;
  /** A board street shown at this step. */
  reveal?: BoardStreet;
}

export interface SeatState {
  stack: number;
  bet: number;
  folded: boolean;
  shown: boolean;
  /** The last action shown on the seat. */
  last: HandAction | null;
  won: number;
}

export interface TableState {
  /** Seat number → its state. */
  seats: Map<number, SeatState>;
  street: Street;
  /** Chips in the middle (at least 0). */
  pot: number;
  /** The sum of the seats' bets. */
  bets: number;
  /** The board so far, as card text. */
  board: string;
}

export const VOLUNTARY_KINDS: ReadonlySet<string> = new Set(["folds", "checks", "calls", "bets", "raises"]);
const BLIND_KINDS: ReadonlySet<string> = new Set(["posts small blind", "posts big blind"]);

export function isVoluntary(action: HandAction | undefined | null): boolean {
  return action !== undefined && action !== null && VOLUNTARY_KINDS.has(action.kind);
}

/** The place of a street in the order of the hand; -1 for a street the page does not know. */
export function streetRank(street: string): number {
  return STREET_ORDER.indexOf(street as Street);
}

function boardEntry(hand: HandRecord, street: BoardStreet): string {
  const entry = hand.boards?.[street];
  return typeof entry === "string" ? entry.trim() : "";
}

/** The reveal steps of the board streets after `from` up to `through` that have cards. */
function revealsBetween(hand: HandRecord, from: Street, through: number, upto: number): ReplayStep[] {
  return BOARD_STREETS.filter(
    (street) =>
      streetRank(street) > streetRank(from) && streetRank(street) <= through && boardEntry(hand, street) !== "",
  ).map((street) => ({ upto, street, reveal: street }));
}

/** The steps of a hand: blinds and antes in, then one step per action, with the board's reveals between streets. */
export function replaySteps(hand: HandRecord): ReplayStep[] {
  const actions = hand.actions;
  let posted = 0;
  while (posted < actions.length && actions[posted].street === "PREFLOP" && actions[posted].kind.startsWith("posts")) {
    posted += 1;
  }
  const steps: ReplayStep[] = [{ upto: posted, street: "PREFLOP" }];
  let current: Street = "PREFLOP";
  for (let index = posted; index < actions.length; index += 1) {
    const action = actions[index];
    const rank = streetRank(action.street);
    if (rank > streetRank(current)) {
      steps.push(...revealsBetween(hand, current, rank, index));
      current = action.street as Street;
    }
    steps.push({ upto: index + 1, street: current, act: action });
  }
  // The run-out: board streets still to come once every action is in.
  steps.push(...revealsBetween(hand, current, STREET_ORDER.length, actions.length));
  return steps;
}

export function clampStep(steps: readonly ReplayStep[], k: number): number {
  if (steps.length === 0) return 0;
  return Math.min(Math.max(0, Math.trunc(Number.isFinite(k) ? k : 0)), steps.length - 1);
}

/** The table after step k (clamped to the steps). */
export function replayState(hand: HandRecord, steps: readonly ReplayStep[], k: number): TableState {
  const seats = new Map<number, SeatState>();
  for (const seat of hand.seats) {
    seats.set(seat.seat, { stack: seat.stack, bet: 0, folded: false, shown: false, last: null, won: 0 });
  }
  let pot = 0;
  let street: Street = "PREFLOP";
  const sweep = () => {
    for (const state of seats.values()) {
      pot += state.bet;
      state.bet = 0;
      if (!state.folded) state.last = null;
    }
  };

  const step = steps.length === 0 ? undefined : steps[clampStep(steps, k)];
  const upto = step?.upto ?? 0;
  for (const action of hand.actions.slice(0, upto)) {
    const state = seats.get(action.seat);
    if (state === undefined) continue;
    if (action.street !== street && streetRank(action.street) >= 0) {
      if (streetRank(action.street) > streetRank(street)) sweep();
      street = action.street as Street;
    }
    const c = action.contribution ?? 0;
    switch (action.kind) {
      case "posts the ante":
        state.stack -= c;
        pot += c;
        break;
      case "return":
        state.stack -= c;
        state.bet += c;
        if (state.bet < 0) {
          pot += state.bet;
          state.bet = 0;
        }
        break;
      case "collect": {
        sweep();
        const amount = action.amount ?? 0;
        state.stack += amount;
        state.won += amount;
        pot -= amount;
        state.last = action;
        break;
      }
      case "shows":
        state.shown = true;
        break;
      default:
        if (c !== 0) {
          state.stack -= c;
          state.bet += c;
        }
    }
    if (action.kind === "folds") state.folded = true;
    if (VOLUNTARY_KINDS.has(action.kind) || BLIND_KINDS.has(action.kind)) state.last = action;
  }

  if (step?.reveal !== undefined && streetRank(step.reveal) > streetRank(street)) {
    sweep();
    street = step.reveal;
  }

  const boardLimit = step?.reveal ?? (street === "SHOWDOWN" ? "RIVER" : street);
  let board = "";
  for (const boardStreet of BOARD_STREETS) {
    if (streetRank(boardStreet) > streetRank(boardLimit)) break;
    const entry = boardEntry(hand, boardStreet);
    if (entry !== "") board = entry;
  }

  let bets = 0;
  for (const state of seats.values()) bets += state.bet;
  return { seats, street, pot: Math.max(0, pot), bets, board };
}

/** The seat that acts next: the seat of the next step's action when that action is voluntary. */
export function seatToAct(steps: readonly ReplayStep[], k: number): number | null {
  const next = steps[clampStep(steps, k) + 1];
  return next !== undefined && isVoluntary(next.act) ? next.act!.seat : null;
}

/** The seat whose action this step shows. */
export function actingSeat(steps: readonly ReplayStep[], k: number): number | null {
  return steps[clampStep(steps, k)]?.act?.seat ?? null;
}

/** The big blind to divide by: 1 when the hand has none. */
export function bigBlind(hand: HandRecord): number {
  const bb = hand.bb;
  return typeof bb === "number" && Number.isFinite(bb) && bb !== 0 ? bb : 1;
}

/** The pot the centre shows, in chips: pot and bets, or the hand's total once everything is paid out. */
export function shownPot(hand: HandRecord, table: TableState, k: number): number {
  if (k > 0 && table.pot === 0 && table.bets === 0) return hand.total_pot ?? 0;
  return table.pot + table.bets;
}

/** A point in per cent of the table box; offset 0 sits at the bottom centre, the others clockwise. */
export function seatPosition(offset: number, seats: number, rx = 39, ry = 41, turn = 0): { x: number; y: number } {
  const angle = Math.PI / 2 + ((offset + turn) * 2 * Math.PI) / Math.max(2, seats);
  return { x: 50 + rx * Math.cos(angle), y: 50 + ry * Math.sin(angle) };
}

/** The hero's seat number: the seat with `is_hero`, else the first seat, else 1. */
export function heroSeat(hand: HandRecord): number {
  return (hand.seats.find((seat) => seat.is_hero === true) ?? hand.seats[0])?.seat ?? 1;
}

/** How many places the table has: the larger of `max_seats` and the seats dealt in. */
export function tableSize(hand: HandRecord): number {
  return Math.max(hand.max_seats ?? 0, hand.seats.length);
}

/** The place of a seat counted clockwise from the hero. */
export function seatOffset(seat: number, hero: number, size: number): number {
  const places = Math.max(2, size);
  return (((seat - hero) % places) + places) % places;
}

/** A non-hero seat whose name the analysis knows. */
export function isMapped(seat: HandSeat): boolean {
  const linked = seat.link_status === "corroborated" || seat.link_status === "single_hand";
  return linked && typeof seat.nickname === "string" && seat.nickname !== "";
}

/** Not the hero and not mapped: the name is not known. */
export function isUnknownSeat(seat: HandSeat): boolean {
  return seat.is_hero !== true && !isMapped(seat);
}

/** Non-hero seats whose name could not be settled ("unmapped" or "conflict"). */
export function unmappedCount(hand: HandRecord): number {
  return hand.seats.filter(
    (seat) => seat.is_hero !== true && (seat.link_status === "unmapped" || seat.link_status === "conflict"),
  ).length;
}

/** The index of the step whose action has `seq`, or -1. */
export function stepOfSeq(steps: readonly ReplayStep[], seq: number): number {
  return steps.findIndex((step) => step.act?.seq === seq);
}

/** The step the replayer opens at: just before the action `seq`, else the last step. */
export function startStep(steps: readonly ReplayStep[], seq: number | null | undefined): number {
  const index = seq === null || seq === undefined || !Number.isFinite(seq) ? -1 : stepOfSeq(steps, seq);
  if (index < 0) return Math.max(0, steps.length - 1);
  return Math.max(0, index - 1);
}
