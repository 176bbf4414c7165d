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

  it("draws nothing of an empty table", () => {
    expect(rowWindow({ count: 0, height: even(20), top: 0, bottom: 500, overscan: 5 })).toEqual({
      from: 0,
      to: 0,
      before: 0,
      after: 0,
    });
  });
});
