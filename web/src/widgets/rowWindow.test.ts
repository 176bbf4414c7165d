import { describe, expect, it } from "vitest";
import { rowWindow, type RowWindow } from "./rowWindow";

const even = (height: number) => () => height;

describe("rowWindow", () => {
  // 100 rows of 20 px (2,000 px); overscan 2 unless said.
  it.each<[string, { top: number; bottom: number; overscan?: number }, RowWindow]>([
    ["the first screen", { top: 0, bottom: 200 }, { from: 0, to: 12, before: 0, after: 1760 }],
    ["a band in the middle", { top: 1000, bottom: 1200 }, { from: 48, to: 62, before: 960, after: 760 }],
    ["a band cutting rows in half", { top: 1010, bottom: 1190 }, { from: 48, to: 62, before: 960, after: 760 }],
    ["the end", { top: 1900, bottom: 2100 }, { from: 93, to: 100, before: 1860, after: 0 }],
    ["a table still below the band", { top: -900, bottom: -100 }, { from: 0, to: 2, before: 0, after: 1960 }],
    ["a table scrolled past", { top: 2500, bottom: 2900 }, { from: 98, to: 100, before: 1960, after: 0 }],
    ["no overscan", { top: 1000, bottom: 1200, overscan: 0 }, { from: 50, to: 60, before: 1000, after: 800 }],
  ])("%s", (_name, { top, bottom, overscan = 2 }, expected) => {
    expect(rowWindow({ count: 100, height: even(20), top, bottom, overscan })).toEqual(expected);
  });

  it("stands in for rows of their own heights", () => {
    // Row 1 is open (200 px); the others 20 px.
    const height = (index: number) => (index === 1 ? 200 : 20);
    expect(rowWindow({ count: 10, height, top: 230, bottom: 270, overscan: 1 })).toEqual({
      from: 1,
      to: 6,
      before: 20,
      after: 80,
    });
  });

  // The band shows rows 0-9 or 50-59 (top 0 or 1,000).
  it.each<[string, { top: number; keep: number }, RowWindow]>([
    [
      "the focused row below the band, and the rows after it",
      { top: 0, keep: 40 },
      { from: 0, to: 43, before: 0, after: 1140 },
    ],
    ["the focused row above the band", { top: 1000, keep: 30 }, { from: 28, to: 62, before: 560, after: 760 }],
    [
      "a focused row inside the band changes nothing",
      { top: 1000, keep: 55 },
      { from: 48, to: 62, before: 960, after: 760 },
    ],
    ["the focused last row", { top: 1000, keep: 99 }, { from: 48, to: 100, before: 960, after: 0 }],
    ["no row for a number past the end", { top: 1000, keep: 140 }, { from: 48, to: 62, before: 960, after: 760 }],
  ])("keeps %s", (_name, { top, keep }, expected) => {
    expect(rowWindow({ count: 100, height: even(20), top, bottom: top + 200, overscan: 2, keep })).toEqual(expected);
  });

  it("draws nothing of an empty table", () => {
    expect(rowWindow({ count: 0, height: even(20), top: 0, bottom: 500, overscan: 5 })).toEqual({
      from: 0,
      to: 0,
      before: 0,
      after: 0,
    });
  });
});
