import { describe, expect, it } from "vitest";
import { isCalendarDay } from "./days";

describe("isCalendarDay", () => {
  it.each([
    ["2026-06-10", true],
    ["2024-02-29", true],
    ["2026-02-29", false],
    ["2026-04-31", false],
    ["2026-13-45", false],
    ["2026-6-10", false],
    ["2026-06-10T00:00", false],
    ["", false],
  ])("%j is a calendar day: %s", (text, expected) => {
    expect(isCalendarDay(text)).toBe(expected);
  });
});
