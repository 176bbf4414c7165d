import { describe, expect, it } from "vitest";
import { barMax, barTone, gridClass, keyRows, rowNote, shownFill, stripRow, type ProfileRow } from "./profile";

const row = (over: Partial<ProfileRow>): ProfileRow => ({ label: "Steal", level: "normal", ...over });

describe("automatic profile rows", () => {
  it("shows first the unusual rows and VPIP, PFR and WTSD", () => {
    const rows = [
      row({ label: "VPIP" }),
      row({ label: "Steal" }),
      row({ label: "Limp", level: "high" }),
      row({ label: "WTSD (flop seen)" }),
    ];
    expect(keyRows(rows).map((r) => r.label)).toEqual(["VPIP", "Limp", "WTSD (flop seen)"]);
  });

  it.each([
    [row({ value: 20, pool: 30 }), 100],
    [row({ unit: "x", value: 4, pool: 2 }), 6],
    [row({ unit: "x", value: 0.2, pool: null }), 1.5],
  ])("scales the bar of %j to %d", (r, max) => {
    expect(barMax(r)).toBeCloseTo(max);
  });

  it.each([
    ["normal", "tạm", undefined],
    ["high", "tạm", "mid"],
    ["high", "rõ", "hi"],
    ["low", "other", "hi"],
  ])("a %s row read %s is toned %s", (level, conf, tone) => {
    expect(barTone(row({ level, conf }))).toBe(tone);
  });

  it("words the line under a row", () => {
    expect(rowNote(row({ level: "high", pool: 20, conf: "rõ", text: "Opens wide" }))).toEqual({
      kind: "judged",
      direction: "above",
      sure: true,
      text: "Opens wide",
    });
    expect(rowNote(row({ level: "low", pool: 20, conf: "maybe", text: "Folds" }))).toEqual({
      kind: "judged",
      direction: "below",
      sure: false,
      text: "Folds",
    });
    expect(rowNote(row({ level: "high", text: "Opens wide" }))).toEqual({ kind: "text", text: "Opens wide" });
    expect(rowNote(row({ pool: 20 }))).toEqual({ kind: "near" });
    expect(rowNote(row({}))).toBeNull();
  });

  it.each([
    ["judged close", { pool: 20, n: 40, min_n: 30, near: true }, { kind: "near" }],
    ["far but not judged", { pool: -2.1, n: 40, near: false }, null],
    ["too small to judge", { pool: 24, n: 1, min_n: 30, near: false }, { kind: "few", n: 1, min: 30 }],
    ["enough hands, yet not close", { pool: 24, n: 40, min_n: 30, near: false }, null],
  ] as const)("a normal row %s reads %j", (_name, over, note) => {
    expect(rowNote(row(over))).toEqual(note);
  });

  it("finds the strip's pool rows by label or by the filter's flags, and none for AF", () => {
    const profile = {
      sections: {
        Preflop: [row({ label: "VPIP", pool: 24 }), row({ label: "3-bet", filter: { flags: "three_bet" }, pool: 6 })],
        Postflop: [
          row({ label: "Fold to c-bet", filter: { flags: "fold_to_cbet_opp" }, pool: 45 }),
          row({ label: "AF", pool: 2 }),
        ],
        Showdown: [row({ label: "WTSD %", pool: 28 })],
      },
    };
    expect(stripRow(profile, "vpip")?.pool).toBe(24);
    expect(stripRow(profile, "three_bet")?.pool).toBe(6);
    expect(stripRow(profile, "fold_to_cbet")?.pool).toBe(45);
    expect(stripRow(profile, "wtsd")?.pool).toBe(28);
    expect(stripRow(profile, "pfr")).toBeNull();
    expect(stripRow(profile, "af")).toBeNull();
  });
});

describe("shown grid", () => {
  it.each([
    [0, 0, "AA"],
    [0, 1, "AKs"],
    [1, 0, "AKo"],
    [12, 11, "32o"],
    [4, 4, "TT"],
  ])("cell %d,%d is %s", (r, c, cls) => {
    expect(gridClass(r, c)).toBe(cls);
  });

  it.each([
    [1, 53],
    [3, 100],
    [9, 100],
  ])("a class shown %d times is filled %d%%", (n, fill) => {
    expect(shownFill(n)).toBe(fill);
  });
});
