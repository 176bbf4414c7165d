import { describe, expect, it } from "vitest";
import { gridMove, handClass } from "./grid";
import { ACTION_COLOURS, inkClasses, plainInkClasses, resultTint, shareGradient, shareSegments } from "./cellInk";
import { deviationMark } from "./deviationMark";
import { unusualFrequencies } from "./frequencies";
import {
  chartLead,
  costlyHands,
  depthText,
  deviationSummary,
  handGroup,
  mainVerdict,
  pickChart,
  type ChartHead,
  type RangeCell,
} from "./range";

function chart(fields: Partial<ChartHead>): ChartHead {
  return {
    id: "c",
    kind: "open",
    hero: "BTN",
    vs: null,
    depth: 20,
    depth_lo: null,
    depth_hi: null,
    n: 0,
    ok: 0,
    suspect: false,
    suspect_reason: null,
    by_verdict: {},
    ...fields,
  };
}

describe("grid", () => {
  it.each([
    [0, 1, "AKs"],
    [1, 0, "AKo"],
    [12, 12, "22"],
    [0, 0, "AA"],
    [4, 12, "T2s"],
  ])("cell (%s, %s) is %s", (i, j, cls) => {
    expect(handClass(i, j)).toBe(cls);
  });

  it.each([
    [12, "ArrowRight", 12],
    [13, "ArrowLeft", 13],
    [5, "ArrowRight", 6],
    [160, "ArrowDown", 168],
    [5, "ArrowUp", 0],
    [20, "ArrowDown", 33],
    [20, "Home", 13],
    [20, "End", 25],
    [20, "a", null],
  ])("from %s, %s moves to %s", (from, key, to) => {
    expect(gridMove(from, key)).toBe(to);
  });
});

describe("colours", () => {
  it("draws raise 3 and call 1 of 4 as 75 % then 25 %", () => {
    expect(
      shareGradient(
        [
          { colour: "R", count: 3 },
          { colour: "C", count: 1 },
        ],
        4,
      ),
    ).toBe("linear-gradient(90deg, R 0% 75%, C 75% 100%)");
  });

  it.each([
    [[{ colour: "R", count: 4 }], 4, "R"],
    [[{ colour: "R", count: 1 }], 3, "linear-gradient(90deg, R 0% 33.33%, var(--tf-surface-2) 33.33% 100%)"],
    [[{ colour: "F", count: 0 }], 3, "var(--tf-surface-2)"],
  ])("shareGradient(%j, %s)", (shares, n, background) => {
    expect(shareGradient(shares, n)).toBe(background);
  });

  const { raise, call, check, fold } = ACTION_COLOURS;
  it.each([
    // A hand raised 6 times of 10 and folded 4 (A6o): its label lies across both fills.
    [
      [
        { colour: raise, count: 6 },
        { colour: fold, count: 4 },
      ],
      10,
      "ink-plate corner-plain",
    ],
    [[{ colour: raise, count: 6 }], 10, "ink-plate corner-plain"],
    [
      [
        { colour: raise, count: 9 },
        { colour: fold, count: 1 },
      ],
      10,
      "ink-accent corner-plate",
    ],
    [[{ colour: raise, count: 4 }], 4, "ink-accent corner-accent"],
    [[{ colour: "var(--rp-allin)", count: 4 }], 4, "ink-accent corner-accent"],
    [[{ colour: call, count: 4 }], 4, "ink-light corner-light"],
    [[{ colour: "var(--rp-limp)", count: 4 }], 4, "ink-dark corner-dark"],
    [
      [
        { colour: check, count: 1 },
        { colour: fold, count: 1 },
      ],
      2,
      "ink-plain corner-plain",
    ],
    [[{ colour: fold, count: 0 }], 3, "ink-plain corner-plain"],
  ])("gives the label and corner of %j over %s a readable ink: %s", (shares, n, classes) => {
    expect(inkClasses(shareSegments(shares, n))).toBe(classes);
  });

  it.each([
    ["var(--rp-raise)", "ink-accent corner-accent"],
    ["var(--rp-call)", "ink-light corner-light"],
    // Several letters: the colour mixed into the surface.
    ["color-mix(in srgb, var(--rp-raise) 55%, var(--tf-surface))", "ink-plain corner-plain"],
  ])("gives a chart cell of %s the ink %s", (colour, classes) => {
    expect(plainInkClasses(colour)).toBe(classes);
  });

  it.each([
    [0, 10, 12, false],
    [10, 10, 82, true],
    [-2.5, 10, 47, false],
    [50, 10, 82, true],
  ])("resultTint(%s, %s) mixes %s %%", (v, max, p, strong) => {
    const tint = resultTint(v, max);
    expect(tint.background).toContain(` ${p}%,`);
    expect(tint.background).toContain(v >= 0 ? "--rp-pos" : "--rp-neg");
    expect(tint.strong).toBe(strong);
  });
});

describe("charts", () => {
  it.each([
    [{ kind: "open", depth: 10 }, "10 bb (push)"],
    [{ kind: "vs_open", depth: 10 }, "10 bb"],
    [{ kind: "vs_limp", depth: 10, depth_lo: 8, depth_hi: 12 }, "8–12 bb"],
    [{ kind: "open", depth: 25 }, "25 bb"],
  ])("depthText(%j) = %s", (fields, text) => {
    expect(depthText(chart(fields))).toBe(text);
  });

  const charts = [
    chart({ id: "o-co-20", hero: "CO", depth: 20 }),
    chart({ id: "o-btn-15", hero: "BTN", depth: 15, n: 3 }),
    chart({ id: "o-btn-25", hero: "BTN", depth: 25, n: 9 }),
    chart({ id: "v-bb-co-20", kind: "vs_open", hero: "BB", vs: "CO", depth: 20 }),
    chart({ id: "v-bb-btn-20", kind: "vs_open", hero: "BB", vs: "BTN", depth: 20, n: 2 }),
  ];

  it("picks the first hero and depth with decisions when the route names none", () => {
    const pick = pickChart(charts, {});
    expect(pick.heroes).toEqual(["CO", "BTN"]);
    expect(pick.hero).toBe("BTN");
    expect(pick.depths.map((c) => c.depth)).toEqual([15, 25]);
    expect(pick.current?.id).toBe("o-btn-25");
  });

  it("follows the route's kind, hero, opener and depth when they exist", () => {
    expect(pickChart(charts, { bh: "CO" }).current?.id).toBe("o-co-20");
    expect(pickChart(charts, { bh: "BTN", bd: "15" }).current?.id).toBe("o-btn-15");
    expect(pickChart(charts, { bk: "vs_open" }).opener).toBe("BTN");
    expect(pickChart(charts, { bk: "vs_open", bv: "CO" }).current?.id).toBe("v-bb-co-20");
    expect(pickChart(charts, { bk: "nonsense", bh: "UTG" }).hero).toBe("BTN");
    expect(pickChart([], {}).current).toBeNull();
  });

  it.each([
    [{ loose: 2, tight: 2 }, "loose"],
    [{ size: 1, passive: 3 }, "passive"],
    [{}, null],
  ])("mainVerdict(%j) = %s", (counts, kind) => {
    expect(mainVerdict(counts)).toBe(kind);
  });

  it.each([
    [undefined, "dim"],
    [{ cls: "AA", n: 3, ok: 3, acts: {}, v: {}, net_bb: 0 }, "dim"],
    [{ cls: "AA", n: 3, ok: 1, acts: {}, v: { tight: 2 }, net_bb: 0 }, "tight"],
  ])("deviationMark(%j) is %s", (cell, kind) => {
    expect(deviationMark(cell)?.kind).toBe(kind);
  });
});

describe("handGroup", () => {
  it.each([
    ["77", "pair"],
    ["A5s", "ax_s"],
    ["AKo", "ax_o"],
    ["KQs", "bw_s"],
    ["QTo", "bw_o"],
    ["T8s", "conn_s"],
    ["96s", "suited"],
    ["T7s", "suited"],
    ["98o", "offsuit"],
  ])("%s is %s", (cls, group) => {
    expect(handGroup(cls)).toBe(group);
  });
});

describe("chartLead", () => {
  it("never takes a group of 39 decisions and skips suspect charts", () => {
    expect(chartLead([chart({ n: 39, ok: 10, by_verdict: { loose: 29 } })])).toEqual([]);
    expect(chartLead([chart({ n: 80, ok: 10, suspect: true })])).toEqual([]);
  });

  it("groups depths, aims at the chart with most off decisions and orders by off² ÷ n", () => {
    const lead = chartLead([
      chart({ id: "a15", depth: 15, n: 30, ok: 20, by_verdict: { loose: 10 } }),
      // Loose and tight tie at 15: loose comes first.
      chart({ id: "a25", depth: 25, n: 30, ok: 10, by_verdict: { loose: 5, tight: 15 } }),
      chart({ id: "b", hero: "CO", n: 100, ok: 90, by_verdict: { size: 10 } }),
    ]);
    expect(lead.map((item) => item.target.id)).toEqual(["a25", "b"]);
    expect(lead[0]).toMatchObject({ n: 60, ok: 30, off: 30, main: "loose", score: 15 });
    expect(lead[0].depths.map((c) => c.id)).toEqual(["a15", "a25"]);
  });
});

describe("deviationSummary", () => {
  const dev = (cls: string, n: number, ev: number, verdict = "loose") => ({
    cls,
    chart_act: "F",
    hero_act: "R",
    raw_act: "R",
    verdict,
    n,
    net_bb: 0,
    ev_bb: ev,
    label: "",
  });

  it("sums a kind, finds its main group and its three biggest classes (ties: lower EV first)", () => {
    const s = deviationSummary(
      [dev("K5o", 4, -2), dev("Q4o", 4, -5), dev("J3o", 2, -1), dev("A2o", 1, 0), dev("AA", 9, 0, "tight")],
      "loose",
    );
    expect(s).toEqual({ n: 11, ev: -8, group: "offsuit", groupShare: (100 * 10) / 11, classes: ["Q4o", "K5o", "J3o"] });
  });

  it("gives as examples only classes of its main group", () => {
    const s = deviationSummary(
      [dev("K9o", 6, -1), dev("QTo", 5, -1), dev("A7o", 4, -1), dev("A5o", 4, -3), dev("A3o", 4, -2), dev("A2o", 1, 0)],
      "loose",
    );
    expect(s.group).toBe("ax_o");
    expect(s.groupShare).toBeCloseTo((100 * 13) / 24);
    expect(s.classes).toEqual(["A5o", "A3o", "A7o"]);
  });

  it("is empty for a kind without deviations", () => {
    expect(deviationSummary([dev("AA", 1, 1)], "size").n).toBe(0);
  });
});

describe("rules of thumb", () => {
  const cell = (fields: Partial<RangeCell>): RangeCell => ({
    cls: "K9o",
    n: 20,
    r: 4,
    c: 0,
    x: 0,
    f: 16,
    allin: 0,
    net_bb: 0,
    ev_bb: -1,
    ...fields,
  });

  it("keeps often-played losing classes with at least 20 decisions, worst first", () => {
    const hands = costlyHands([
      cell({ cls: "A", ev_bb: -3 }),
      cell({ cls: "B", n: 19, ev_bb: -9 }),
      cell({ cls: "C", r: 3, ev_bb: -9 }),
      cell({ cls: "D", ev_bb: -5 }),
      cell({ cls: "E", ev_bb: 0 }),
    ]);
    expect(hands.map((c) => c.cls)).toEqual(["D", "A"]);
  });

  it("scores a BTN opening 65 % over 200 hands at 5 × √200", () => {
    const found = unusualFrequencies([
      { pos: "BTN", sit: "unopened", n: 200, r: 130, c: 0, x: 0, f: 70 },
      { pos: "SB", sit: "unopened", n: 500, r: 450, c: 50, x: 0, f: 0 },
      { pos: "CO", sit: "unopened", n: 149, r: 140, c: 0, x: 0, f: 9 },
    ]);
    expect(found).toHaveLength(1);
    expect(found[0]).toMatchObject({ measure: "open_raise", lo: 30, hi: 60, off: 5 });
    expect(found[0].score).toBeCloseTo(70.71, 2);
  });

  it.each([
    ["BB", "vs_open", { f: 40 }, "fold_vs_open", 10],
    ["BB", "vs_open", { f: 70 }, null, 0],
    ["SB", "vs_open", { f: 190 }, "fold_vs_open", 3],
    ["HJ", "vs_open", { f: 100 }, "fold_vs_open", 25],
    ["HJ", "limped", { c: 60 }, "limp_behind", 15],
    ["BB", "limped", { c: 200 }, null, 0],
    ["UTG", "unopened", { r: 40, c: 20 }, "open_limp", 7],
  ] as const)("%s %s with %j is off in %s by %s", (pos, sit, counts, measure, off) => {
    const found = unusualFrequencies([{ pos, sit, n: 200, r: 0, c: 0, x: 0, f: 0, ...counts }]);
    if (measure === null) expect(found).toEqual([]);
    else expect(found.find((f) => f.measure === measure)?.off ?? 0).toBeCloseTo(off, 6);
  });
});
