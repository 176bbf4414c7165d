import { describe, expect, it } from "vitest";
import {
  bandOf,
  buyinBreakdown,
  nextSort,
  profitCurve,
  searchEntries,
  sortEntries,
  tournamentTotals,
  usdRate,
  type TournamentEntry,
} from "./tournaments";

/** A paid USD entry. */
function paid(cost: number, prize: number, fields: Partial<TournamentEntry> = {}): TournamentEntry {
  return {
    cost,
    prize_won: prize,
    profit: prize - cost,
    buy_in: { amount: cost },
    money_currency: "USD",
    usd_rate: 1,
    ...fields,
  };
}

function many(n: number, cost: number, prize: number, fields: Partial<TournamentEntry> = {}): TournamentEntry[] {
  return Array.from({ length: n }, () => paid(cost, prize, fields));
}

describe("usd conversion", () => {
  it.each([
    [{ usd_rate: 2, money_currency: "CNY" }, 2],
    [{ usd_rate: 0, money_currency: "USD" }, 1],
    [{ money_currency: "USD" }, 1],
    [{ usd_rate: 0, money_currency: "EUR" }, null],
    [{}, null],
  ] as Array<[TournamentEntry, number | null]>)("usdRate(%j) = %s", (entry, rate) => {
    expect(usdRate(entry)).toBe(rate);
  });
});

describe("bands", () => {
  it.each([
    [0, 0],
    [9.99, 0],
    [10, 10],
    [24.99, 10],
    [250, 250],
    [5000, 250],
  ])("a cost of %s is in the band from %s", (cost, band) => {
    expect(bandOf(cost)).toBe(band);
  });
});

describe("tournamentTotals", () => {
  it("leaves entries without money data or rate out of money totals but counts their won bb", () => {
    const totals = tournamentTotals([
      paid(10, 30, { net_bb: 5, bounty_won: 5 }),
      paid(20, 0, { net_bb: -2 }),
      { net_bb: 3, hands: 40 },
      paid(7, 0, { money_currency: "EUR", usd_rate: null, net_bb: 1 }),
    ]);
    expect(totals).toEqual({ paid: 2, cost: 30, won: 30, profit: 0, roi: 0, itm: 1, net: 7 });
  });

  it("gives no ROI without cost", () => {
    expect(tournamentTotals([paid(0, 0)]).roi).toBeNull();
  });
});

describe("buyinBreakdown", () => {
  it("keeps a currency's level apart from the same band in USD", () => {
    const bd = buyinBreakdown([paid(12, 0), paid(60, 0, { money_currency: "CNY", usd_rate: 5 })]);
    expect(bd.levels.map((l) => [l.currency, l.band, l.cost])).toEqual([
      ["CNY", 10, 60],
      ["USD", 10, 12],
    ]);
  });

  it("makes the only ranked level the best, with no worst", () => {
    const bd = buyinBreakdown([paid(10, 20)]);
    expect(bd.best?.band).toBe(10);
    expect(bd.worst).toBeNull();
  });

  it.each([
    [29, null],
    [30, 10],
  ])("with %s entries at +40%% the play level is %s", (n, band) => {
    const entries = [...many(n - 1, 10, 10), paid(10, 10 + 0.4 * 10 * n)];
    const bd = buyinBreakdown(entries);
    expect(bd.play?.band ?? null).toBe(band);
  });

  it("finds the losing meaningful level to avoid and ties ranks to more entries", () => {
    const bd = buyinBreakdown([...many(30, 30, 45), ...many(40, 100, 50), ...many(5, 5, 0), ...many(6, 12, 18)]);
    expect(bd.play?.band).toBe(25);
    expect(bd.avoid?.band).toBe(100);
    // 25 and 10 both return 50 %; the level with more entries ranks first.
    expect(bd.best?.band).toBe(25);
    expect(bd.worst?.band).toBe(0);
    expect(bd.levels.find((l) => l.band === 25)).toMatchObject({ entries: 30, itm: 30, itmPct: 100, meaningful: true });
  });

  it("counts a bounty-only win as no cash", () => {
    const bd = buyinBreakdown([paid(10, 4, { bounty_won: 4 })]);
    expect(bd.levels[0].itm).toBe(0);
  });
});

describe("profitCurve", () => {
  it("starts the drawdown at the first entry when the curve never rises above 0", () => {
    const curve = profitCurve([
      paid(10, 0, { started: "2026-01-02 10:00" }),
      paid(10, 0, { started: "2026-01-01 10:00" }),
      paid(10, 5, { started: "2026-01-03 10:00" }),
    ]);
    expect(curve.peak).toBe(0);
    expect(curve.points.map((p) => p.cum)).toEqual([-10, -20, -25]);
    expect(curve.drawdown).toEqual({ amount: 25, from: 0, to: 2 });
    expect(curve.best).toBeNull();
  });

  it("measures the fall from the highest peak before it, the best score and months", () => {
    const curve = profitCurve([
      paid(10, 60, { started: "2026-01-01", name: "A" }),
      paid(10, 0, { started: "2026-01-02" }),
      paid(10, 0, { started: "2026-02-01" }),
      paid(10, 30, { started: "2026-02-02" }),
      paid(10, 100, { started: "2026-02-03", name: "B" }),
    ]);
    expect(curve.peak).toBe(140);
    expect(curve.drawdown).toEqual({ amount: 20, from: 0, to: 2 });
    expect(curve.best?.name).toBe("B");
    expect(curve.months).toEqual([
      { month: "2026-01", entries: 2, profit: 40, cost: 20, roi: 200 },
      { month: "2026-02", entries: 3, profit: 100, cost: 30, roi: (100 * 100) / 30 },
    ]);
  });

  it("extends the dry run over a knock-out that won only bounties and counts an unconvertible profit as 0", () => {
    const curve = profitCurve([
      paid(10, 20, { started: "1" }),
      paid(10, 0, { started: "2" }),
      paid(10, 8, { started: "3", bounty_won: 8, is_bounty: true }),
      paid(10, 0, { started: "4", money_currency: "EUR", usd_rate: null }),
      paid(10, 20, { started: "5" }),
      { started: "6", net_bb: 3 },
    ]);
    expect(curve.dryRun).toBe(3);
    expect(curve.points).toHaveLength(5);
    expect(curve.points[3].profit).toBe(0);
  });
});

describe("the list", () => {
  const rows: TournamentEntry[] = [
    { name: "Bravo", started: "2026-01-02", rank: 5, players: 10, hands: 3 },
    { name: "alpha", started: "2026-01-03", hands: null },
    { name: "Charlie", started: "2026-01-01", rank: 1, players: 100, hands: 9 },
  ];

  it.each([
    [{ column: "started", direction: "desc" }, ["alpha", "Bravo", "Charlie"]],
    [{ column: "name", direction: "asc" }, ["alpha", "Bravo", "Charlie"]],
    [{ column: "finish", direction: "asc" }, ["Charlie", "Bravo", "alpha"]],
    [{ column: "finish", direction: "desc" }, ["Bravo", "Charlie", "alpha"]],
    [{ column: "hands", direction: "desc" }, ["Charlie", "Bravo", "alpha"]],
    [{ column: "hands", direction: "asc" }, ["Bravo", "Charlie", "alpha"]],
  ] as const)("sorts by %j with missing values last", (sort, names) => {
    expect(sortEntries(rows, sort).map((r) => r.name)).toEqual(names);
  });

  it.each([
    [{ column: "started", direction: "desc" }, "started", { column: "started", direction: "asc" }],
    [{ column: "started", direction: "desc" }, "name", { column: "name", direction: "asc" }],
    [{ column: "name", direction: "asc" }, "profit", { column: "profit", direction: "desc" }],
  ] as const)("from %j a click on %s gives %j", (from, column, to) => {
    expect(nextSort(from, column)).toEqual(to);
  });

  it("searches the trimmed lower-cased query in the name", () => {
    expect(searchEntries(rows, "  BRA ").map((r) => r.name)).toEqual(["Bravo"]);
  });
});
