import { describe, expect, it } from "vitest";
import { dayWithin, parseTypedDay } from "./dayField";

describe("typed days", () => {
  it.each([
    ["en", "", ""],
    ["en", "  ", ""],
    ["en", "03/15/2026", "2026-03-15"],
    ["vi", "15/03/2026", "2026-03-15"],
    ["vi", "5-3-2026", "2026-03-05"],
    ["en", "3.5.2026", "2026-03-05"],
    ["vi", "2026-03-15", "2026-03-15"],
    // Day and month in the other language's order name no day.
    ["en", "15/03/2026", null],
    ["vi", "03/15/2026", null],
    ["vi", "31/02/2026", null],
    ["vi", "2026-02-30", null],
    ["en", "03/15/26", null],
    ["en", "soon", null],
  ] as const)("in %s, %j reads %j", (language, text, day) => {
    expect(parseTypedDay(language, text)).toBe(day);
  });

  it.each([
    ["2026-03-15", undefined, undefined, true],
    ["2026-03-15", "2026-03-15", "2026-03-15", true],
    ["2026-03-14", "2026-03-15", undefined, false],
    ["2026-03-16", "", "2026-03-15", false],
  ])("%s within %s and %s: %s", (day, min, max, within) => {
    expect(dayWithin(day, min, max)).toBe(within);
  });
});
