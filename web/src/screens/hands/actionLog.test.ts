import { describe, expect, it } from "vitest";
import { buildI18n } from "../../i18n";
import { numberFormats } from "../../widgets";
import { logEntries, newCards, streetName } from "./actionLog";
import { actionText, seatName, shownCards } from "./actionText";
import { cardsText } from "./cardsText";
import { playedTimeText, shortDay } from "./dates";
import type { HandAction } from "./handRecord";
import { replayState, replaySteps } from "./replay";
import { allInHand, riverReturnHand } from "./testing/hands";

function entriesAt(hand = allInHand(), k?: number) {
  const steps = replaySteps(hand);
  const states = steps.map((_s, i) => replayState(hand, steps, i));
  return logEntries(hand, steps, states, k ?? steps.length - 1).map((entry) => {
    switch (entry.kind) {
      case "reveal":
        return `${entry.street} ${entry.cards} pot ${entry.pot}`;
      case "street":
        return entry.street;
      case "antes":
        return "antes";
      case "action":
        return `#${entry.action.seq}`;
      case "thinking":
        return `thinking ${entry.seat}`;
    }
  });
}

describe("action log", () => {
  it("heads each street, shows the new cards and pot of a revealed one, and lists the actions", () => {
    expect(entriesAt()).toEqual([
      "PREFLOP",
      "antes",
      "#6",
      "#7",
      "#8",
      "FLOP Kc 7s 2d pot 7000",
      "TURN 9h pot 7000",
      "RIVER 3c pot 7000",
      "SHOWDOWN",
      "#9",
      "#10",
      "#11",
      "#12",
      "#13",
    ]);
  });

  it("stops at the current step and names the seat to act", () => {
    expect(entriesAt(allInHand(), 1)).toEqual(["PREFLOP", "antes", "#6", "thinking 2"]);
  });

  it("takes the turn's card and a street reached by an action", () => {
    const entries = entriesAt(riverReturnHand());
    expect(entries.filter((entry) => /^(FLOP|TURN|RIVER|SHOWDOWN|PREFLOP)/.test(entry))).toEqual([
      "PREFLOP",
      "FLOP Jh Th 2c pot 200",
      "TURN 4d pot 1000",
      "RIVER 8s pot 1000",
      "SHOWDOWN",
    ]);
    expect(newCards(riverReturnHand(), "RIVER")).toBe("8s");
  });

  it("names the streets for the step counter", () => {
    expect(["PREFLOP", "SHOWDOWN"].map((s) => streetName(s as "PREFLOP"))).toEqual(["Preflop", "Showdown"]);
  });
});

describe("action texts", () => {
  const format = (language: "en" | "vi") => ({
    t: buildI18n(language).t,
    one: numberFormats(language).one,
    bb: 200,
    cardsText,
  });
  const action = (kind: string, fields: Partial<HandAction> = {}): HandAction => ({
    seq: 1,
    street: "PREFLOP",
    seat: 1,
    kind,
    ...fields,
  });
  const seat = { seat: 1, stack: 1000, cards: "Th 9s", nickname: "Lotus", is_hero: true };

  it.each([
    [action("folds"), "folds"],
    [action("checks"), "checks"],
    [action("calls", { amount: 300 }), "calls 1.5 bb"],
    [action("calls", { amount: 875, all_in: true }), "calls 4.4 bb all-in"],
    [action("bets", { amount: 1000 }), "bets 5.0 bb"],
    [action("raises", { raise_to: 2975, all_in: true }), "raises to 14.9 bb all-in"],
    [action("posts small blind", { all_in: true }), "posts the small blind"],
    [action("posts big blind"), "posts the big blind"],
    [action("posts the ante"), "posts the ante"],
    [action("shows", { raw: "Lotus: shows [Ah Kd] (a pair)" }), "shows A♥ K♦"],
    [action("shows", { raw: "Lotus: shows" }), "shows 10♥ 9♠"],
    [action("collect", { amount: 4000 }), "wins 20.0 bb"],
    [action("return", { contribution: -400 }), "gets 2.0 bb back"],
    [action("mucks"), "mucks"],
  ])("%j reads %j", (a, text) => {
    expect(actionText(a, seat, format("en"))).toBe(text);
  });

  it("reads amounts with the Vietnamese decimal comma", () => {
    expect(actionText(action("calls", { amount: 300, all_in: true }), seat, format("vi"))).toBe("call 1,5 bb all-in");
  });

  it("takes the bracketed cards of the history line before the seat's", () => {
    expect(shownCards(action("shows", { raw: "x: shows [Qs Qc]" }), seat)).toBe("Qs Qc");
    expect(shownCards(action("shows", { raw: "x: shows []" }), seat)).toBe("Th 9s");
    expect(shownCards(action("shows"), undefined)).toBe("");
  });

  it.each([
    [{ seat: 1, stack: 1, is_hero: true, nickname: "" }, "Hero"],
    [{ seat: 1, stack: 1, is_hero: true, nickname: "Lotus" }, "Lotus"],
    [{ seat: 2, stack: 1, nickname: "Rock", link_status: "single_hand" }, "Rock"],
    [{ seat: 2, stack: 1, nickname: "Rock", link_status: "conflict" }, "Unknown player"],
    [{ seat: 2, stack: 1, nickname: null, link_status: "corroborated" }, "Unknown player"],
  ])("names seat %j %j", (s, name) => {
    expect(seatName(s, buildI18n("en").t)).toBe(name);
  });
});

describe("hand dates", () => {
  it.each([
    ["en", undefined, "2026-03-10T18:40", "10/03/2026 18:40"],
    ["vi", undefined, "2026-03-10T18:40", "10/03/2026 18:40"],
    // The display zone decides the day: 23:30 UTC is the next morning in Ho Chi Minh City.
    ["en", "Asia/Ho_Chi_Minh", "2026-10-05T23:30:00Z", "06/10/2026 06:30"],
    ["vi", "UTC", "2026-10-06T16:51:00Z", "06/10/2026 16:51"],
  ] as const)("write the played time day first with the year in %s (zone %s)", (language, zone, instant, text) => {
    // Without a zone: the worker's local time, shown in the computer's zone.
    expect(playedTimeText(buildI18n(language, zone), instant, "raw")).toBe(text);
  });

  it("keep the worker's text when it does not parse", () => {
    expect(playedTimeText(buildI18n("en", "UTC"), "yesterday", "yesterday-ish")).toBe("yesterday-ish");
  });

  it("show a day without shifting it with the zone", () => {
    expect([shortDay("en", "2026-03-04"), shortDay("vi", "2026-03-04"), shortDay("en", "soon")]).toEqual([
      "03/04",
      "04-03",
      "soon",
    ]);
  });
});
