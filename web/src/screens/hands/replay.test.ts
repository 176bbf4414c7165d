import { describe, expect, it } from "vitest";
import {
  actingSeat,
  heroSeat,
  replayState,
  replaySteps,
  seatOffset,
  seatPosition,
  seatToAct,
  shownPot,
  startStep,
  tableSize,
  unmappedCount,
  type ReplayStep,
} from "./replay";
import { allInHand, foldedPreflopHand, riverReturnHand } from "./testing/hands";

const describeStep = (step: ReplayStep) =>
  step.reveal !== undefined
    ? `reveal ${step.reveal}@${step.upto}`
    : step.act !== undefined
      ? `${step.street} #${step.act.seq}`
      : `start@${step.upto}`;

describe("replay steps", () => {
  it("reveal flop, turn and river before the showdown of a hand all in preflop", () => {
    expect(replaySteps(allInHand()).map(describeStep)).toEqual([
      "start@5",
      "PREFLOP #6",
      "PREFLOP #7",
      "PREFLOP #8",
      "reveal FLOP@8",
      "reveal TURN@8",
      "reveal RIVER@8",
      "SHOWDOWN #9",
      "SHOWDOWN #10",
      "SHOWDOWN #11",
      "SHOWDOWN #12",
      "SHOWDOWN #13",
    ]);
  });

  it("have no reveal for a hand that ends preflop by folds", () => {
    const steps = replaySteps(foldedPreflopHand());
    expect(steps.map(describeStep)).toEqual(["start@2", "PREFLOP #3", "PREFLOP #4", "PREFLOP #5", "PREFLOP #6"]);
  });

  it("reveal a street without actions between two that have some", () => {
    const reveals = replaySteps(riverReturnHand()).filter((step) => step.reveal !== undefined);
    expect(reveals.map(describeStep)).toEqual(["reveal FLOP@4", "reveal TURN@7", "reveal RIVER@7"]);
  });

  it("add the run-out after the last action when the board goes on", () => {
    const hand = foldedPreflopHand();
    hand.boards = { FLOP: "2c 3d 4h", TURN: "2c 3d 4h 5s" };
    const steps = replaySteps(hand);
    expect(steps.slice(-2).map(describeStep)).toEqual(["reveal FLOP@6", "reveal TURN@6"]);
    expect(replayState(hand, steps, steps.length - 1).board).toBe("2c 3d 4h 5s");
  });
});

describe("replay state", () => {
  it("pays a pot with a side pot out exactly and keeps every chip", () => {
    const hand = allInHand();
    const steps = replaySteps(hand);
    const chipsAtStart = hand.seats.reduce((sum, seat) => sum + seat.stack, 0);
    for (let k = 0; k < steps.length; k += 1) {
      const table = replayState(hand, steps, k);
      const onTable = [...table.seats.values()].reduce((sum, seat) => sum + seat.stack + seat.bet, 0);
      expect(onTable + table.pot, `step ${k}`).toBe(chipsAtStart);
    }
    const end = replayState(hand, steps, steps.length - 1);
    expect({ pot: end.pot, bets: end.bets }).toEqual({ pot: 0, bets: 0 });
    expect([...end.seats.entries()].map(([seat, s]) => [seat, s.stack, s.won])).toEqual([
      [1, 4000, 4000],
      [2, 3000, 3000],
      [3, 2000, 0],
    ]);
    expect(shownPot(hand, end, steps.length - 1)).toBe(7000);
  });

  it("shows blinds as bets and antes in the pot at the first step", () => {
    const hand = allInHand();
    const table = replayState(hand, replaySteps(hand), 0);
    expect({ pot: table.pot, bets: table.bets, street: table.street, board: table.board }).toEqual({
      pot: 75,
      bets: 300,
      street: "PREFLOP",
      board: "",
    });
    expect(table.seats.get(2)?.last?.kind).toBe("posts small blind");
    expect(shownPot(hand, table, 0)).toBe(375);
  });

  it("sweeps the bets into the pot and clears the last actions when the flop is revealed", () => {
    const hand = allInHand();
    const steps = replaySteps(hand);
    const beforeFlop = replayState(hand, steps, 3);
    expect({ pot: beforeFlop.pot, bets: beforeFlop.bets }).toEqual({ pot: 75, bets: 6925 });
    const flop = replayState(hand, steps, 4);
    expect({ pot: flop.pot, bets: flop.bets, street: flop.street, board: flop.board }).toEqual({
      pot: 7000,
      bets: 0,
      street: "FLOP",
      board: "Kc 7s 2d",
    });
    expect([...flop.seats.values()].map((seat) => seat.last)).toEqual([null, null, null]);
    expect(replayState(hand, steps, 6).board).toBe("Kc 7s 2d 9h 3c");
  });

  it("marks shown seats and keeps the river board at the showdown", () => {
    const hand = allInHand();
    const steps = replaySteps(hand);
    const table = replayState(hand, steps, 8);
    expect([...table.seats.values()].map((seat) => seat.shown)).toEqual([true, true, false]);
    expect(table.board).toBe("Kc 7s 2d 9h 3c");
  });

  it("takes an uncalled raise back from the bet before the fold is paid", () => {
    const hand = foldedPreflopHand();
    const steps = replaySteps(hand);
    const returned = replayState(hand, steps, 3);
    expect(returned.seats.get(1)).toMatchObject({ stack: 3800, bet: 200 });
    expect(returned.seats.get(2)).toMatchObject({ bet: 200, folded: true });
    const end = replayState(hand, steps, 4);
    expect(end.seats.get(1)).toMatchObject({ stack: 4200, won: 400, bet: 0 });
    expect({ pot: end.pot, bets: end.bets }).toEqual({ pot: 0, bets: 0 });
  });

  it("takes a return that comes after the sweep out of the pot, never leaving a negative bet", () => {
    const hand = riverReturnHand();
    const steps = replaySteps(hand);
    const returnStep = steps.findIndex((step) => step.act?.kind === "return");
    const table = replayState(hand, steps, returnStep);
    expect(table.seats.get(4)).toMatchObject({ bet: 0, stack: 5000 - 100 - 400 });
    expect({ pot: table.pot, bets: table.bets }).toEqual({ pot: 1000, bets: 0 });
  });

  it("skips actions of seats the hand does not list and clamps the step", () => {
    const hand = foldedPreflopHand();
    hand.actions.splice(2, 0, { seq: 99, street: "PREFLOP", seat: 9, kind: "calls", contribution: 200 });
    const steps = replaySteps(hand);
    const table = replayState(hand, steps, 1_000);
    expect(table.seats.has(9)).toBe(false);
    expect(table).toEqual(replayState(hand, steps, steps.length - 1));
    expect(replayState(hand, steps, -4)).toEqual(replayState(hand, steps, 0));
  });
});

describe("starting point and turn", () => {
  it("opens just before the action of the query's seq, with its seat to act", () => {
    const hand = allInHand();
    const steps = replaySteps(hand);
    const k = startStep(steps, 7);
    expect(k).toBe(1);
    expect(seatToAct(steps, k)).toBe(2);
    expect(actingSeat(steps, k)).toBe(1);
  });

  it.each([
    ["an unknown seq", 404],
    ["no seq", null],
    ["a seq that is not a number", Number.NaN],
  ])("opens at the last step for %s", (_label, seq) => {
    const steps = replaySteps(allInHand());
    expect(startStep(steps, seq)).toBe(steps.length - 1);
  });

  it("names nobody to act before a reveal or a collect", () => {
    const hand = allInHand();
    const steps = replaySteps(hand);
    expect(seatToAct(steps, 3)).toBeNull();
    expect(seatToAct(steps, steps.length - 1)).toBeNull();
  });
});

describe("seats around the table", () => {
  const round = (p: { x: number; y: number }) => ({ x: Math.round(p.x * 10) / 10, y: Math.round(p.y * 10) / 10 });

  it("puts the hero at the bottom centre and the next seat one place clockwise", () => {
    const hero = 4;
    expect(round(seatPosition(seatOffset(4, hero, 6), 6))).toEqual({ x: 50, y: 91 });
    const next = seatPosition(seatOffset(5, hero, 6), 6);
    expect(round(next)).toEqual({ x: 16.2, y: 70.5 });
    expect(seatOffset(3, hero, 6)).toBe(5);
  });

  it("puts the opponent of a heads-up table at the top", () => {
    expect(round(seatPosition(seatOffset(2, 1, 2), 2))).toEqual({ x: 50, y: 9 });
  });

  it("finds the hero, the table size and the unmapped opponents", () => {
    const hand = allInHand();
    expect([heroSeat(hand), tableSize(hand), unmappedCount(hand)]).toEqual([1, 6, 1]);
    hand.seats[0].is_hero = false;
    hand.seats[0].link_status = "conflict";
    expect([heroSeat(hand), unmappedCount(hand)]).toEqual([1, 2]);
    expect(heroSeat({ ...hand, seats: [] })).toBe(1);
  });
});
