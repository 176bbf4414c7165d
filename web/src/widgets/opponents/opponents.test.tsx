import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { I18nProvider } from "../../i18n";
import { NoteLabelBadge } from "./NoteLabelBadge";
import { noteGrowth, parseNoteLabel, percentText, thinStat } from "./opponents";

afterEach(cleanup);

describe("note labels", () => {
  it.each([
    ["FISH? (n42) · calls everything", { label: "fish", tentative: true }],
    ["  REG-AGGRO (n120) · 3-bets light", { label: "reg-aggro", tentative: false }],
    ["FIT-OR-FOLD (n7) · gives up", { label: "fit-or-fold", tentative: false }],
    ["WHALE (n3) · huge", null],
    ["FISH · no count", null],
    ["fish (n3) · lower case", null],
    ["", null],
  ])("%j reads %j", (text, parsed) => {
    expect(parseNoteLabel(text)).toEqual(parsed);
  });

  it("shows the swatch, the label and the PokerCraft colour", () => {
    const view = render(
      <I18nProvider locale="en" timeZone="UTC">
        <NoteLabelBadge text="FISH? (n42) · calls" />
        <NoteLabelBadge text="WHALE (n3) · nothing" />
      </I18nProvider>,
    );
    const badges = view.container.querySelectorAll(".note-label");
    expect(badges).toHaveLength(1);
    expect(badges[0].textContent).toBe("FISH? · PokerCraft: green label");
    expect((badges[0].querySelector(".note-swatch") as HTMLElement).style.background).toBe("rgb(0, 176, 80)");
  });
});

describe("thin statistics", () => {
  it.each([
    [{ v: 12, n: 19 }, "three_bet", true],
    [{ v: 12, n: 20 }, "three_bet", false],
    [{ v: 25, n: 15 }, "rfi", false],
    [{ v: 25, n: 14 }, "rfi", true],
    [{ v: null, n: 400 }, "vpip", true],
    [{ v: 3, n: 19 }, "fold_to_steal", true],
    [{ v: 3, n: 20 }, "fold_to_steal", false],
    [undefined, "vpip", true],
  ])("%j of %s is thin: %s", (stat, key, thin) => {
    expect(thinStat(stat, key)).toBe(thin);
  });

  it("grows a note by the hands added since it was written", () => {
    expect(noteGrowth({ hands: 150, note_hands: 100 })).toBeCloseTo(0.5);
    expect(noteGrowth({ hands: 150, note_hands: 0 })).toBeNull();
    expect(noteGrowth({ hands: 150 })).toBeNull();
    expect(percentText(0.5)).toBe("50%");
    expect(percentText(null)).toBe("—");
  });
});
