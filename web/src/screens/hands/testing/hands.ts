// Small hand records for the hands screens' tests.

import type { HandAction, HandListAnswer, HandListItem, HandRecord } from "../handRecord";

let seq = 0;
function act(street: string, seat: number, kind: string, fields: Partial<HandAction> = {}): HandAction {
  seq += 1;
  return { seq, street, seat, kind, contribution: 0, ...fields };
}

/**
 * Three players all in preflop with antes: the short stack (seat 2) wins the
 * main pot of 3,000, the hero (seat 1) the side pot of 4,000.
 */
export function allInHand(): HandRecord {
  seq = 0;
  return {
    id: "HD-1001",
    played_at: "2026-03-10 18:40",
    tournament: "Sunday Warm-up",
    level: 7,
    bb: 200,
    total_pot: 7000,
    max_seats: 6,
    button_seat: 1,
    seats: [
      {
        seat: 1,
        nickname: "LotusPond",
        is_hero: true,
        own: true,
        position: "BTN",
        stack: 3000,
        cards: "Ah Ad",
        link_status: "corroborated",
      },
      {
        seat: 2,
        nickname: "ShortStack",
        position: "SB",
        stack: 1000,
        cards: "Kh Kd",
        link_status: "corroborated",
        player_id: 77,
        hud: { type: "fish", hands: 41, stats: { vpip: { v: 48.2 }, pfr: { v: 9.6 }, three_bet: { v: 2.4 } } },
      },
      { seat: 3, nickname: null, position: "BB", stack: 5000, cards: "Qs Qc", link_status: "unmapped" },
    ],
    actions: [
      act("PREFLOP", 1, "posts the ante", { contribution: 25 }),
      act("PREFLOP", 2, "posts the ante", { contribution: 25 }),
      act("PREFLOP", 3, "posts the ante", { contribution: 25 }),
      act("PREFLOP", 2, "posts small blind", { contribution: 100 }),
      act("PREFLOP", 3, "posts big blind", { contribution: 200 }),
      act("PREFLOP", 1, "raises", { contribution: 2975, raise_to: 2975, all_in: true }),
      act("PREFLOP", 2, "calls", { contribution: 875, amount: 875, all_in: true }),
      act("PREFLOP", 3, "calls", { contribution: 2775, amount: 2775 }),
      act("SHOWDOWN", 1, "shows", { raw: "LotusPond: shows [Ah Ad]" }),
      act("SHOWDOWN", 2, "shows", { raw: "ShortStack: shows [Kh Kd]" }),
      act("SHOWDOWN", 3, "shows", { raw: "a1b2c3: shows [Qs Qc]" }),
      act("SHOWDOWN", 2, "collect", { amount: 3000 }),
      act("SHOWDOWN", 1, "collect", { amount: 4000 }),
    ],
    boards: { FLOP: "Kc 7s 2d", TURN: "Kc 7s 2d 9h", RIVER: "Kc 7s 2d 9h 3c" },
    review: { tags: ["review"], note: "" },
  };
}

/** Heads-up: the small blind raises, the big blind folds, the uncalled raise comes back. */
export function foldedPreflopHand(): HandRecord {
  seq = 0;
  return {
    id: "HD-1002",
    played_at: "2026-03-10 18:45",
    tournament: "Sunday Warm-up",
    level: 7,
    bb: 200,
    total_pot: 400,
    max_seats: 2,
    button_seat: 1,
    seats: [
      {
        seat: 1,
        nickname: "LotusPond",
        is_hero: true,
        position: "SB",
        stack: 4000,
        cards: "9c 8c",
        link_status: "corroborated",
      },
      { seat: 2, nickname: "Rock", position: "BB", stack: 4000, link_status: "single_hand" },
    ],
    actions: [
      act("PREFLOP", 1, "posts small blind", { contribution: 100 }),
      act("PREFLOP", 2, "posts big blind", { contribution: 200 }),
      act("PREFLOP", 1, "raises", { contribution: 500, raise_to: 600 }),
      act("PREFLOP", 2, "folds"),
      act("PREFLOP", 1, "return", { contribution: -400 }),
      act("PREFLOP", 1, "collect", { amount: 400 }),
    ],
    boards: {},
    review: { tags: [], note: "" },
  };
}

/** Heads-up to the river: the flop bet is called, the river bet is not and comes back after the street. */
export function riverReturnHand(): HandRecord {
  seq = 0;
  return {
    id: "HD-1003",
    bb: 100,
    total_pot: 1000,
    max_seats: 6,
    button_seat: 4,
    seats: [
      {
        seat: 4,
        nickname: "LotusPond",
        is_hero: true,
        position: "BTN",
        stack: 5000,
        cards: "Ts 9s",
        link_status: "corroborated",
      },
      { seat: 5, nickname: "Caller", position: "SB", stack: 5000, link_status: "corroborated" },
    ],
    actions: [
      act("PREFLOP", 5, "posts small blind", { contribution: 50 }),
      act("PREFLOP", 4, "posts big blind", { contribution: 100 }),
      act("PREFLOP", 5, "calls", { contribution: 50, amount: 50 }),
      act("PREFLOP", 4, "checks"),
      act("FLOP", 5, "checks"),
      act("FLOP", 4, "bets", { contribution: 400, amount: 400 }),
      act("FLOP", 5, "calls", { contribution: 400, amount: 400 }),
      act("RIVER", 5, "checks"),
      act("RIVER", 4, "bets", { contribution: 900, amount: 900 }),
      act("RIVER", 5, "folds"),
      act("SHOWDOWN", 4, "return", { contribution: -900 }),
      act("SHOWDOWN", 4, "collect", { amount: 1000 }),
    ],
    boards: { FLOP: "Jh Th 2c", TURN: "Jh Th 2c 4d", RIVER: "Jh Th 2c 4d 8s" },
    review: { tags: [], note: "" },
  };
}

/** A row of the `hands` list. */
export function listItem(id: string, fields: Partial<HandListItem> = {}): HandListItem {
  return {
    id,
    played_at: "2026-03-10 18:40",
    tournament: "Sunday Warm-up",
    position: "BTN",
    cards: "Ah Kd",
    eff_stack_bb: 24.5,
    pf_sit: "vs_open",
    pf_vs_pos: "CO",
    line: "R-C",
    flop: "Kc 7s 2d",
    turn: "9h",
    river: "",
    pot_bb: 31,
    net_bb: -15.5,
    ev_bb: 2.25,
    equity: 0.81,
    tags: [],
    note: "",
    ...fields,
  };
}

/** A `hands` answer with the given rows and total. */
export function listAnswer(
  items: HandListItem[],
  total = items.length,
  fields: Partial<HandListAnswer> = {},
): HandListAnswer {
  return { items, total, page: 1, size: 50, net_bb: -15.5, ev_bb: 2.25, ...fields };
}
