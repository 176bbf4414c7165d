import { describe, expect, it } from "vitest";
import { formComparison, otherCurrencies, reduceSeries } from "./overview";

describe("form comparison", () => {
  it("compares per 100 hands within the noise margin of the recent sample", () => {
    // 2,500 recent hands: noise 1600 ÷ 50 = 32 bb/100.
    const recent = { hands: 2500, ev_bb: 250, net_bb: 500 }; // EV 10, won 20 bb/100
    const same = formComparison({ hands: 10_000, ev_bb: 4000, net_bb: 2000 }, recent)!;
    expect(same.noise).toBe(32);
    expect(same.ev).toEqual({ recent: 10, all: 40, diff: -30, trend: "same" });
    expect(same.won.trend).toBe("same");
    const worse = formComparison({ hands: 10_000, ev_bb: 4500, net_bb: -2000 }, recent)!;
    expect(worse.ev).toEqual({ recent: 10, all: 45, diff: -35, trend: "worse" });
    expect(worse.won).toEqual({ recent: 20, all: -20, diff: 40, trend: "better" });
  });

  it.each([
    [{ hands: 0 }, { hands: 100 }],
    [{ hands: 100 }, { hands: 0 }],
    [{ hands: 100 }, null],
    [undefined, { hands: 100 }],
  ])("makes no comparison without hands on both sides (%o, %o)", (all, recent) => {
    expect(formComparison(all, recent)).toBeNull();
  });
});

describe("graph thinning", () => {
  it("keeps up to 400 values as they are", () => {
    const values = Array.from({ length: 400 }, (_, i) => i);
    expect(reduceSeries(values)).toEqual(values);
    expect(reduceSeries([])).toEqual([]);
  });

  it("draws 401 points of 1,000, the last being the last value", () => {
    const values = Array.from({ length: 1000 }, (_, i) => i * 3);
    const points = reduceSeries(values);
    expect(points).toHaveLength(401);
    expect(points.slice(0, 3)).toEqual([0, 6, 15]); // indices 0, 2, 5 (step 2.5)
    expect(points[399]).toBe(997 * 3);
    expect(points[400]).toBe(999 * 3);
  });
});

describe("other currencies", () => {
  it("lists every code but USD, missing numbers as none", () => {
    expect(
      otherCurrencies({
        by_currency: { USD: { entries: 4, profit: 10, roi: 5 }, EUR: { entries: 2, profit: -30, roi: null }, CNY: {} },
      }),
    ).toEqual([
      { code: "EUR", entries: 2, profit: -30, roi: null },
      { code: "CNY", entries: 0, profit: null, roi: null },
    ]);
    expect(otherCurrencies(undefined)).toEqual([]);
  });
});
