// The entries of the action log up to the replayer's step: street headings,
// the antes line, one line per action, and who is thinking.

import type { BoardStreet, HandAction, HandRecord, Street } from "./handRecord";
import { clampStep, seatToAct, type ReplayStep, type TableState } from "./replay";

export type LogEntry =
  | { kind: "reveal"; step: number; street: BoardStreet; cards: string; pot: number }
  | { kind: "street"; step: number; street: Street }
  | { kind: "antes"; step: number }
  | { kind: "action"; step: number; action: HandAction }
  | { kind: "thinking"; seat: number };

/** The cards a street adds: the whole flop, else the last card of the board so far. */
export function newCards(hand: HandRecord, street: BoardStreet): string {
  const cards = (hand.boards?.[street] ?? "")
    .trim()
    .split(/\s+/)
    .filter((card) => card !== "");
  return street === "FLOP" ? cards.join(" ") : (cards.at(-1) ?? "");
}

export function logEntries(
  hand: HandRecord,
  steps: readonly ReplayStep[],
  states: readonly TableState[],
  k: number,
): LogEntry[] {
  const entries: LogEntry[] = [];
  if (steps.length === 0) return entries;
  const current = clampStep(steps, k);
  for (let i = 0; i <= current; i += 1) {
    const step = steps[i];
    if (step.reveal !== undefined) {
      entries.push({
        kind: "reveal",
        step: i,
        street: step.reveal,
        cards: newCards(hand, step.reveal),
        pot: states[i]?.pot ?? 0,
      });
      continue;
    }
    if (i === 0 || step.street !== steps[i - 1].street) entries.push({ kind: "street", step: i, street: step.street });
    if (i === 0) entries.push({ kind: "antes", step: 0 });
    if (step.act !== undefined) entries.push({ kind: "action", step: i, action: step.act });
  }
  const next = seatToAct(steps, current);
  if (next !== null) entries.push({ kind: "thinking", seat: next });
  return entries;
}

/** The street as the step counter names it (Preflop, Flop, Turn, River, Showdown). */
export function streetName(street: Street): string {
  return street.charAt(0) + street.slice(1).toLowerCase();
}
