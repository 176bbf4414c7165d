import { describe, expect, it } from "vitest";
import type { Leak } from "../../analysis/summary";
import {
  buyinLabel,
  buyinQuery,
  leakDistance,
  leakTrack,
  leakTrend,
  presentInOrder,
  resultRows,
  sortLeaks,
  spotEarnCost,
  type MatrixCell,
} from "./reports";

const leak = (key: string, extra: Partial<Leak> = {}): Leak => ({
  key,
  status: "high",
  value: 30,
  low: 18,
  high: 24,
  n: 100,
  ...extra,
});

describe("leak distance and trend", () => {
  it.each([
    [{ value: 30, low: 18, high: 24 }, 6],
    [{ value: 10, low: 18, high: 24 }, 8],
    [{ value: 20, low: 18, high: 24 }, 0],
    [{ value: null, low: 18, high: 24 }, 0],
  ])("distance of %o is %d", (values, distance) => {
    expect(leakDistance(values)).toBe(distance);
  });

  it.each([
    ["no recent twin", null, null],
    ["a recent twin with too few hands", leak("x", { status: "insufficient", value: 40 }), null],
    ["a recent twin without a value", leak("x", { value: null }), null],
    ["less than a point apart", leak("x", { value: 30.9 }), "same"],
    ["closer to the band", leak("x", { value: 28 }), "better"],
    ["further from the band", leak("x", { value: 31 }), "worse"],
    ["inside the band now", leak("x", { value: 20 }), "better"],
  ])("with %s the trend is %s", (_case, recent, trend) => {
    expect(leakTrend(leak("x"), recent)).toBe(trend);
  });

  it("has no trend when the leak itself has no value", () => {
    expect(leakTrend(leak("x", { value: null }), leak("x"))).toBeNull();
  });
});

describe("sortLeaks", () => {
  it("pairs leaks with their recent twin by key and scope and makes the three lists", () => {
    const leaks = [
      leak("vpip", { severity: 2, n: 50 }),
      leak("fold", { scope: "BB", severity: 5, n: 10, status: "low", value: 10, low: 20, high: 30 }),
      leak("fold", { scope: "SB", severity: 5, n: 90, status: "low", value: 10, low: 20, high: 30 }),
      leak("pfr", { status: "ok", n: 400, value: 20, low: 18, high: 24 }),
      leak("cbet", { status: "ok", n: 100, value: 60, low: 50, high: 70 }),
      leak("af", { status: "insufficient", n: 3 }),
      leak("wtsd", { status: "insufficient", n: 9 }),
    ];
    const recent = [
      leak("fold", { scope: "BB", status: "low", value: 15, low: 20, high: 30 }), // 5 off instead of 10: better
      leak("cbet", { status: "high", value: 75, low: 50, high: 70 }), // 5 off instead of 0: worse
    ];
    const { fix, good, few } = sortLeaks(leaks, recent);
    expect(fix.map((p) => `${p.leak.key}/${p.leak.scope ?? ""}`)).toEqual(["fold/SB", "fold/BB", "vpip/"]);
    expect(fix.map((p) => p.trend)).toEqual([null, "better", null]);
    expect(good.map((p) => p.leak.key)).toEqual(["cbet", "pfr"]);
    expect(good[0].trend).toBe("worse");
    expect(few.map((p) => p.leak.key)).toEqual(["af", "wtsd"]);
  });
});

describe("leak track", () => {
  it("scales to the largest of high × 1.6, value × 1.15 and recent × 1.15", () => {
    // m = max(24 × 1.6, 30 × 1.15) = 38.4
    const narrow = leakTrack(leak("x", { value: 30, low: 18, high: 24 }), null);
    expect(narrow.low).toBeCloseTo(46.875, 6);
    expect(narrow.high).toBeCloseTo(62.5, 6);
    expect(narrow.value).toBeCloseTo(78.125, 6);
    expect(narrow.recent).toBeNull();
    const wide = leakTrack(leak("x", { value: 50, low: 10, high: 20 }), leak("x", { value: 100 }));
    expect(wide.recent).toBeCloseTo(100 / 1.15, 6);
    expect(wide.value).toBeCloseTo(50 / 1.15, 6);
    expect(
      leakTrack(leak("x", { value: null, low: 0, high: 0 }), leak("x", { status: "insufficient", value: 9 })),
    ).toEqual({
      low: 0,
      high: 0,
      value: null,
      recent: null,
    });
  });
});

describe("where you win and lose", () => {
  const cell = (pos: string, sit: string, n: number, ev: number): MatrixCell => ({ pos, sit, n, ev_bb: ev });
  it("takes cells of 300 hands or more, four a side, never the blinds among the costly", () => {
    const { earn, cost } = spotEarnCost([
      cell("BTN", "unopened", 300, 90),
      cell("CO", "unopened", 299, 500),
      cell("SB", "vs_open", 900, -400),
      cell("BB", "vs_open", 900, 30),
      cell("UTG", "unopened", 400, -50),
      cell("HJ", "unopened", 400, -80),
      cell("LJ", "unopened", 400, 10),
      cell("UTG1", "unopened", 400, 20),
      cell("UTG2", "unopened", 400, 5),
      cell("CO", "vs_open", 400, 0),
    ]);
    expect(earn.map((s) => s.cell.pos)).toEqual(["BTN", "BB", "UTG1", "LJ"]);
    expect(earn[0].ev100).toBe(30);
    expect(cost.map((s) => s.cell.pos)).toEqual(["HJ", "UTG"]);
  });
});

describe("results rows", () => {
  it("orders levels by their groups with unknown groups first, and links nothing", () => {
    const rows = resultRows(
      "level",
      {
        by_level: [
          { grp: "6-10", hands: 1 },
          { grp: "1-5", hands: 1 },
          { grp: "?", hands: 1 },
          { grp: "21+", hands: 1 },
        ],
      },
      {},
    );
    expect(rows.map((r) => r.row.grp)).toEqual(["?", "1-5", "6-10", "21+"]);
    expect(rows.every((r) => r.link === null)).toBe(true);
  });

  it.each([
    ["USD 5.0", "USD 5", { currency: "USD", buyin_min: "5", buyin_max: "5" }],
    ["EUR 10.8", "EUR 10.8", { currency: "EUR", buyin_min: "10.8", buyin_max: "10.8" }],
    ["25", "25", { buyin_min: "25", buyin_max: "25" }],
    ["Freeroll", "Freeroll", null],
  ])("buy-in group %s reads %s and opens %o", (grp, label, query) => {
    expect(buyinLabel(grp)).toBe(label);
    expect(buyinQuery(grp)).toEqual(query);
  });

  it("takes stack and table rows with hands from the summary, with their links", () => {
    const row = (key: string, hands: number) => ({
      key,
      hands,
      net_bb: 1,
      stats: { bb100: { v: 3 }, vpip: { v: 20 } },
    });
    const summary = {
      by_stack: [row("0-10", 5), row("60+", 2), row("10-15", 0), row("odd", 1)],
      by_table: [row("HU", 3), row("5-6", 4), row("7-9", 0)],
    };
    const stack = resultRows("stack", {}, summary);
    expect(stack.map((r) => [r.row.grp, r.link])).toEqual([
      ["0-10", { stack_min: "0", stack_max: "10" }],
      ["60+", { stack_min: "60" }],
      ["odd", null],
    ]);
    expect(stack[0].row).toMatchObject({ tournaments: 0, bb100: 3, vpip: 20, pfr: null });
    expect(resultRows("table", {}, summary).map((r) => r.link)).toEqual([
      { players_min: "2", players_max: "2" },
      { players_min: "5", players_max: "6" },
    ]);
    expect(resultRows("name", { by_tournament_name: [{ grp: "Big $5", hands: 3 }] }, {})[0].link).toEqual({
      name_exact: "Big $5",
    });
  });

  it("keeps positions in table order, unknown ones after them", () => {
    expect(presentInOrder(["BB", "XX", "UTG", "BB"], ["UTG", "BTN", "BB"])).toEqual(["UTG", "BB", "XX"]);
  });
});
