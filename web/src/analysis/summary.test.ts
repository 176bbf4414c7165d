import { describe, expect, it } from "vitest";
import { numberFormats } from "../widgets/format";
import {
  fixableLeaks,
  leakHandsQuery,
  leakValueText,
  luckVerdict,
  recentStart,
  recentWindow,
  type Leak,
} from "./summary";

describe("recent window", () => {
  it.each([
    ["2026-03-10 18:40:00", 30, "2026-02-08"],
    ["2026-03-01", 30, "2026-01-30"],
    ["2024-03-30 00:00:01", 30, "2024-02-29"],
    ["2026-01-15T23:59:59", 30, "2025-12-16"],
    ["", 30, null],
    ["10/03/2026", 30, null],
    ["2026-02-30 10:00", 30, null],
    [null, 30, null],
  ])("starts %s minus %i days on %s", (last, days, expected) => {
    expect(recentStart(last, days)).toBe(expected);
  });

  it("is absent with either date filter", () => {
    const meta = { last_hand: "2026-03-10 18:40:00" };
    expect(recentWindow(meta, {})).toBe("2026-02-08");
    expect(recentWindow(meta, { currency: "USD" })).toBe("2026-02-08");
    expect(recentWindow(meta, { date_from: "2026-03-01" })).toBeNull();
    expect(recentWindow(meta, { date_to: "2026-03-01" })).toBeNull();
    expect(recentWindow(null, {})).toBeNull();
  });
});

describe("luck verdict", () => {
  it.each([
    // net, ev, hands, verdict
    [120, 100, 30_000, "good"], // gap 20 ≥ 15
    [110, 100, 30_000, "even"], // gap 10 < 15
    [95.1, 100, 5_000, "even"], // gap −4.9 < 5
    [95, 100, 5_000, "bad"], // gap −5 reaches 5
    [105, 100, 10_000, "good"],
    [90.5, 100, 20_000, "even"], // 10 bb at 20,000 hands
    [0, 0, 0, "even"],
  ] as const)("won %d against EV %d over %d hands is %s", (net, ev, hands, verdict) => {
    expect(luckVerdict(net, ev, hands)).toBe(verdict);
  });
});

describe("leak texts", () => {
  const en = numberFormats("en");
  it.each([
    ["af", 2.346, "2.35"],
    ["vpip", 31.25, "31.3%"],
    ["vpip", null, "—"],
    ["af", undefined, "—"],
  ] as const)("%s value %s reads %s", (key, value, text) => {
    expect(leakValueText({ key }, value, en)).toBe(text);
  });

  it("reads the leak's filter as a hands query of non-empty texts", () => {
    expect(leakHandsQuery({ filter: { pos: "BTN", sit: "unopened", stack_min: 10, empty: "", none: null } })).toEqual({
      pos: "BTN",
      sit: "unopened",
      stack_min: "10",
    });
    expect(leakHandsQuery({ filter: { empty: "" } })).toBeNull();
    expect(leakHandsQuery({})).toBeNull();
  });

  it("orders fixable leaks by severity, then by sample", () => {
    const leaks: Leak[] = [
      { key: "a", status: "ok", severity: 9, n: 1 },
      { key: "b", status: "low", severity: 2, n: 100 },
      { key: "c", status: "high", severity: 5, n: 50 },
      { key: "d", status: "high", severity: 5, n: 80 },
      { key: "e", status: "insufficient", severity: 7, n: 3 },
    ];
    expect(fixableLeaks(leaks).map((leak) => leak.key)).toEqual(["d", "c", "b"]);
  });
});
