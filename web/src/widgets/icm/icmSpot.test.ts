import { describe, expect, it } from "vitest";
import { equityBar, formatUsd, icmBarLayout, nextTimeKey, normalizeIcmSpot, verdictTone } from "./icmSpot";

describe("normalizeIcmSpot", () => {
  it.each([
    [null],
    ["HD-1"],
    [{}],
    [{ hand_id: "" }],
    [{ hand_id: null }],
    [{ hand_id: Number.NaN }],
    [{ hand_id: ["HD-1"] }],
  ])("drops %o without a usable hand id", (raw) => {
    expect(normalizeIcmSpot(raw)).toBeNull();
  });

  it("reads numbers as numbers only, texts from numbers, and vocabulary words only", () => {
    const spot = normalizeIcmSpot({
      hand_id: 42,
      tournament: 7,
      hero_cards: "Ah Kd",
      stage: "ft",
      players_left: 6,
      players_left_exact: 0,
      action: "limp",
      equity: "38",
      req_equity_chip: 35,
      req_equity_icm: Number.POSITIVE_INFINITY,
      ev_loss_usd: -3,
      verdict: "icm_mistake",
      villain_range_kind: "call",
      villain_range_pct: 12.5,
      range_source: "player",
      best_action: "raise",
      actual_result: "won",
    })!;
    expect(spot).toMatchObject({
      hand_id: "42",
      played_at: "",
      tournament: "7",
      hero_cards: "Ah Kd",
      villain_cards: null,
      stage: "ft",
      players_left: 6,
      players_left_exact: true, // only false counts as estimated
      action: null,
      equity: null,
      req_equity_chip: 35,
      req_equity_icm: null,
      ev_loss_usd: 0,
      verdict: "icm_mistake",
      range_kind: "call",
      range_pct: 12.5,
      range_player: true,
      best_action: null,
      actual_result: "won",
    });
    expect(normalizeIcmSpot({ hand_id: "H", players_left_exact: false, ev_loss_usd: 12.5 })).toMatchObject({
      players_left_exact: false,
      ev_loss_usd: 12.5,
      range_player: false,
    });
  });
});

describe("equity bar", () => {
  it.each([
    // equity, chip, icm → tone, gap, crowded
    [38, 35, 41, "icm", 3, true],
    [45, 35, 41, "ok", -4, true],
    [30, 35, 55, "bad", 25, false],
    [30, 35, null, "bad", null, false],
    [36, 35, null, "ok", null, false],
    [30, null, 41, "bad", 11, false],
    [null, 35, 41, "unknown", null, true],
    [40, null, null, "unknown", null, false],
    [120, -5, 41.04, "ok", -59, false], // clamped to 100 and 0 first; the gap to one decimal
  ] as const)("equity %s against %s / %s is %s", (equity, chip, icm, tone, gap, crowded) => {
    const bar = equityBar({ equity, req_equity_chip: chip, req_equity_icm: icm });
    expect({ tone: bar.tone, gap: bar.gap, crowded: bar.crowded }).toEqual({ tone, gap, crowded });
  });

  it("places crowded need labels at their needs, others within 7–93 %, the hero within 6–94 %", () => {
    expect(icmBarLayout(equityBar({ equity: 38, req_equity_chip: 35, req_equity_icm: 41 }))).toEqual({
      chip: { at: 35, anchor: "end" },
      icm: { at: 41, anchor: "start" },
      you: { at: 38, anchor: "middle" },
    });
    expect(icmBarLayout(equityBar({ equity: 97, req_equity_chip: 2, req_equity_icm: 99 }))).toEqual({
      chip: { at: 7, anchor: "middle" },
      icm: { at: 93, anchor: "middle" },
      you: { at: 94, anchor: "middle" },
    });
    expect(icmBarLayout(equityBar({ equity: null, req_equity_chip: null, req_equity_icm: 50 }))).toEqual({
      chip: null,
      icm: { at: 50, anchor: "middle" },
      you: null,
    });
  });
});

describe("spot texts", () => {
  it.each([
    [12.345, "en", "$12.35"],
    [99.999, "en", "$100.00"],
    [100, "en", "$100"],
    [1234.5, "en", "$1,235"],
    [-5, "en", "-$5.00"],
    [null, "en", "—"],
  ] as const)("formatUsd(%s) in %s reads %s", (value, locale, text) => {
    expect(formatUsd(locale, value)).toBe(text);
  });

  it.each([
    [{ threshold_range: "22+ A2s+", threshold_pct: 0, action: "shove" }, "icm.next_none"],
    [{ threshold_range: "", threshold_pct: 12, action: "shove" }, "icm.next_none"],
    [{ threshold_range: "22+", threshold_pct: null, action: "call" }, "icm.next_none"],
    [{ threshold_range: "22+", threshold_pct: 8, action: "call" }, "icm.next.call"],
    [{ threshold_range: "22+", threshold_pct: 8, action: "fold_vs_shove" }, "icm.next.call"],
    [{ threshold_range: "22+", threshold_pct: 8, action: "fold_first_in" }, "icm.next.shove"],
    [{ threshold_range: "22+", threshold_pct: 8, action: null }, "icm.next.shove"],
  ] as const)("next time of %o is %s", (spot, key) => {
    expect(nextTimeKey(spot)).toBe(key);
  });

  it("tones verdicts", () => {
    expect(
      ["mistake", "icm_mistake", "too_tight", "marginal", "good", null].map((v) => verdictTone(v as never)),
    ).toEqual(["crit", "crit", "crit", "warn", "good", "neutral"]);
  });
});
