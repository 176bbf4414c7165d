import { describe, expect, it } from "vitest";
import { addNoteTag, appendNoteText, noteDay, tagSuggestions } from "./noteRules";

describe("note rules", () => {
  it.each([
    ["", "Calls too wide", "Calls too wide"],
    [null, "Calls too wide", "Calls too wide"],
    ["Limps a lot   \n ", "Calls too wide", "Limps a lot\n\nCalls too wide"],
  ])("appending to %j gives %j", (existing, text, expected) => {
    expect(appendNoteText(existing, text)).toBe(expected);
  });

  it("cuts the appended note to 5,000 characters, counting an emoji as one", () => {
    expect(appendNoteText("a".repeat(4990), "b".repeat(50))).toHaveLength(5000);
    expect(appendNoteText("😀".repeat(4990), "👍".repeat(50))).toBe(`${"😀".repeat(4990)}\n\n${"👍".repeat(8)}`);
  });

  it("adds a trimmed tag cut to 40 characters, and nothing for an empty, present or 21st tag", () => {
    expect(addNoteTag(["fish"], "  reg ")).toEqual(["fish", "reg"]);
    expect(addNoteTag([], "x".repeat(45))).toEqual(["x".repeat(40)]);
    expect(addNoteTag([], "🐟".repeat(45))).toEqual(["🐟".repeat(40)]);
    expect(addNoteTag(["fish"], "fish")).toBeNull();
    expect(addNoteTag(["fish"], "   ")).toBeNull();
    const twenty = Array.from({ length: 20 }, (_v, i) => `t${i}`);
    expect(addNoteTag(twenty, "one more")).toBeNull();
  });

  it("suggests the presets not yet used", () => {
    expect(tagSuggestions(["fish", "reg", "nit"], ["reg"])).toEqual(["fish", "nit"]);
  });

  it.each([
    ["2026-03-10 18:40:00", "2026-03-10"],
    ["2026-03-10", "2026-03-10"],
    ["yesterday", null],
    [null, null],
  ])("a note written %j reads the day %j", (text, day) => {
    expect(noteDay(text)).toBe(day);
  });
});
