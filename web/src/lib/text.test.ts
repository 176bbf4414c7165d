import { describe, expect, it } from "vitest";
import { cutText, textLength } from "./text";

// An emoji, one with a skin tone, a flag and an "e" with a combining accent: 7 characters in 12 UTF-16 units.
const MIXED = "😀👍🏽🇻🇳e\u0301";

describe("text lengths in characters", () => {
  it.each([
    ["", 0],
    ["ok", 2],
    [`${MIXED} ok`, 10],
    ["😀".repeat(2501), 2501],
  ])("%j has %i characters", (text, length) => {
    expect(textLength(text)).toBe(length);
  });

  it.each([
    [MIXED, 3, "😀👍🏽"],
    [MIXED, 5, "😀👍🏽🇻🇳"],
    [MIXED, 7, MIXED],
    ["😀".repeat(5001), 5000, "😀".repeat(5000)],
    ["abc", 0, ""],
  ])("%j cut to %i characters is %j", (text, max, cut) => {
    expect(cutText(text, max)).toBe(cut);
  });
});
