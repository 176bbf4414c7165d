import { describe, expect, it } from "vitest";
import { ciGeometry, ciScale, decisionLabel, matrixModel, streetName } from "./apModel";

describe("Action Profit matrix", () => {
  it("tints well-sampled cells against the largest mean, keeps thin cells untinted and out of the scale", () => {
    const model = matrixModel({
      spots: [
        { spot: "cbet_opp", n: 100, acts: { bet: { n: 30, freq: 60, mean: 3 }, check: { n: 29, freq: 40, mean: -9 } } },
        { spot: "vs_cbet", n: 60, acts: { fold: { n: 40, freq: 66, mean: -1.5 } } },
      ],
    });
    expect(model.columns).toEqual(["fold", "check", "bet"]);
    expect(model.scale).toBe(3);
    const [cbet, vsCbet] = model.rows;
    expect(cbet.cells[0]).toBeNull();
    expect(cbet.cells[1]).toMatchObject({ thin: true, tint: 0, sign: "neg" });
    expect(cbet.cells[2]).toMatchObject({ thin: false, tint: 22, sign: "pos" });
    expect(vsCbet.cells[0]).toMatchObject({ tint: 11, sign: "neg" });
  });

  it("widens the scale with a cell of 30 decisions, keeps it at 3 when means stay within one BB", () => {
    const wide = matrixModel({
      spots: [{ spot: "s", n: 30, acts: { call: { n: 30, mean: 6 }, raise: { n: 30, mean: 1.5 } } }],
    });
    expect(wide.scale).toBe(6);
    expect(wide.rows[0].cells[1]?.tint).toBe(6);
    const calm = matrixModel({
      spots: [{ spot: "s", n: 90, acts: { call: { n: 90, mean: 1 }, fold: { n: 90, mean: -0.4 } } }],
    });
    expect(calm.scale).toBe(3);
    expect(Math.max(...calm.rows[0].cells.map((cell) => cell?.tint ?? 0))).toBe(7);
  });

  it("puts the pool's mean of the same spot and action in the cell", () => {
    const model = matrixModel(
      { spots: [{ spot: "s", n: 40, acts: { bet: { n: 40, mean: 1 } } }] },
      { spots: [{ spot: "s", n: 400, acts: { bet: { n: 400, mean: 0.25 }, check: { n: 1, mean: 2 } } }] },
    );
    expect(model.rows[0].cells[0]?.poolMean).toBe(0.25);
    expect(matrixModel(null).rows).toEqual([]);
  });

  it("keeps the confidence bars on ±2 BB unless a well-sampled range reaches further", () => {
    expect(ciScale([{ n: 100, ci_lo: -0.5, ci_hi: 0.9 }])).toBe(2);
    expect(
      ciScale([
        { n: 29, ci_lo: -8, ci_hi: 8 },
        { n: 30, ci_lo: -3, ci_hi: 1 },
      ]),
    ).toBe(3);
    const geometry = ciGeometry({ mean: -1, ci_lo: -2, ci_hi: -2 }, 2);
    expect(geometry.bar).toEqual({ left: 25, width: 25, sign: "neg" });
    expect(geometry.whisker).toEqual({ left: 0, width: 0.5 });
    expect(ciGeometry({ mean: 5 }, 2)).toEqual({ bar: { left: 50, width: 50, sign: "pos" }, whisker: null });
  });
});

describe("decision labels", () => {
  const t = (key: string, args?: Record<string, unknown>) => (args ? `${key}(${String(args.size)})` : key);
  it.each([
    ["bet", "cbet", "p45_60", "ap.tag.cbet · ap.size.p45_60"],
    ["call", null, "p60_80", "ap.act.call · ap.vs_size(ap.size.p60_80)"],
    ["fold", null, null, "ap.act.fold"],
  ])("%s %s %s reads %s", (act, tag, size, label) => {
    expect(decisionLabel(t, act, tag, size)).toBe(label);
  });

  it("writes streets with only their first letter upper case", () => {
    expect(streetName("PREFLOP")).toBe("Preflop");
  });
});
