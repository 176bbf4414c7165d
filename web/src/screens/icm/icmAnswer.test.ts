import { describe, expect, it } from "vitest";
import { normalizeIcmSpot, type IcmSpot } from "../../widgets/icm";
import {
  filterCounts,
  firstFilter,
  icmLeadNumbers,
  normalizeIcmAnswer,
  orderSpots,
  payoutCoverage,
  spotsComplete,
  topIcmSpot,
  type IcmAnswer,
} from "./icmAnswer";
import { rawAnswer, rawSpot } from "./testing/spots";

const spot = (extra: Record<string, unknown>): IcmSpot => normalizeIcmSpot(rawSpot(extra))!;

function answer(spots: Array<Record<string, unknown>>, summary: Record<string, unknown> = {}): IcmAnswer {
  const raw = rawAnswer(spots);
  return normalizeIcmAnswer({ ...raw, summary: { ...raw.summary, ...summary } })!;
}

describe("normalizeIcmAnswer", () => {
  it("is none without coverage, summary and spots", () => {
    expect(normalizeIcmAnswer({ other: 1 })).toBeNull();
    expect(normalizeIcmAnswer(null)).toBeNull();
    expect(normalizeIcmAnswer([])).toBeNull();
  });

  it("reads malformed members as empty, counts as whole numbers of at least 0, and drops bad spots", () => {
    const d = normalizeIcmAnswer({
      coverage: "none",
      summary: {
        spots: 3.7,
        mistakes: -2,
        icm_mistakes: "4",
        ev_loss_usd: -10,
        by_stage: { ft: { spots: 2, mistakes: 1, icm_mistakes: 1, too_tight: 1, ev_loss_usd: 5 } },
      },
      spots: [rawSpot(), { hand_id: "" }, "HD-9", rawSpot()],
    })!;
    expect(d.coverage).toEqual({
      tournaments_total: 0,
      tournaments_with_payouts: 0,
      entries_itm: 0,
      spots_total: 0,
      spots_skipped_multiway: 0,
    });
    expect(d.summary).toMatchObject({ spots: 3, mistakes: 0, icm_mistakes: 0, ev_loss_usd: 0 });
    expect(d.summary.by_stage.ft).toEqual({ spots: 2, mistakes: 3, ev_loss_usd: 5 });
    expect(d.summary.by_stage.bubble).toEqual({ spots: 0, mistakes: 0, ev_loss_usd: 0 });
    expect(d.spots).toHaveLength(2);
  });
});

describe("lead numbers", () => {
  const many = (n: number) =>
    Array.from({ length: n }, (_, i) =>
      rawSpot({ verdict: i % 2 === 0 ? "mistake" : "marginal", ev_loss_usd: i % 2 === 0 ? 1 : 0 }),
    );
  const summary = {
    spots: 812,
    mistakes: 100,
    icm_mistakes: 20,
    too_tight: 5,
    marginal: 40,
    ev_loss_usd: 999,
    by_stage: { itm: { spots: 812 } },
  };

  it("come from the summary when the list is cut at 500", () => {
    const d = answer(many(500), summary);
    expect(spotsComplete(d)).toBe(false);
    expect(icmLeadNumbers(d)).toMatchObject({
      spots: 812,
      mistakes: 125,
      chip: 100,
      icmOnly: 20,
      tooTight: 5,
      close: 40,
      lostUsd: 999,
    });
    expect(icmLeadNumbers(d).byStage.itm.spots).toBe(812);
  });

  it("are counted from the spots when fewer than 500 are listed", () => {
    const d = answer(many(499), summary);
    expect(spotsComplete(d)).toBe(true);
    expect(icmLeadNumbers(d)).toMatchObject({
      spots: 812,
      mistakes: 250,
      chip: 250,
      icmOnly: 0,
      close: 249,
      lostUsd: 250,
    });
    expect(icmLeadNumbers(d).byStage.bubble).toEqual({ spots: 499, mistakes: 250, ev_loss_usd: 250 });
    expect(icmLeadNumbers(d).byStage.ft).toEqual({ spots: 0, mistakes: 0, ev_loss_usd: 0 });
  });

  it("count 500 listed spots themselves when the summary counts no more", () => {
    expect(spotsComplete(answer(many(500), { spots: 500 }))).toBe(true);
  });
});

describe("top spot", () => {
  it("is the costliest mistake, the first of equals; a close spot only without mistakes", () => {
    const a = spot({ verdict: "too_tight", ev_loss_usd: 8 });
    const b = spot({ verdict: "icm_mistake", ev_loss_usd: 8 });
    const close = spot({ verdict: "marginal", risk_premium: 30 });
    expect(topIcmSpot([close, a, b])).toBe(a);
    const lowPremium = spot({ verdict: "marginal", risk_premium: null });
    expect(topIcmSpot([lowPremium, close, spot({ verdict: "good" })])).toBe(close);
    expect(topIcmSpot([spot({ verdict: "good" }), spot({ verdict: null })])).toBeNull();
  });
});

describe("payout coverage", () => {
  it.each([
    [0, 0, "no_tournaments"],
    [40, 0, "no_payouts"],
    [40, 20, "low"],
    [40, 23, "low"],
    [40, 24, "ok"],
    [40, 30, "ok"],
  ] as const)("%i tournaments with %i payouts is %s", (total, withPayouts, coverage) => {
    expect(
      payoutCoverage({
        tournaments_total: total,
        tournaments_with_payouts: withPayouts,
        entries_itm: 0,
        spots_total: 0,
        spots_skipped_multiway: 0,
      }),
    ).toBe(coverage);
  });
});

describe("list order and filters", () => {
  it("puts mistakes first, then close spots, then the rest; costliest first; latest first", () => {
    const spots = [
      spot({ hand_id: "good-old", verdict: "good", played_at: "2026-03-01 10:00:00" }),
      spot({ hand_id: "none", verdict: null, played_at: "2026-03-05 10:00:00" }),
      spot({ hand_id: "close", verdict: "marginal", ev_loss_usd: 0 }),
      spot({ hand_id: "tight-2", verdict: "too_tight", ev_loss_usd: 2, played_at: "2026-03-02 10:00:00" }),
      spot({ hand_id: "chip-9", verdict: "mistake", ev_loss_usd: 9 }),
      spot({ hand_id: "icm-2-late", verdict: "icm_mistake", ev_loss_usd: 2, played_at: "2026-03-09 10:00:00" }),
    ];
    expect(orderSpots(spots).map((s) => s.hand_id)).toEqual([
      "chip-9",
      "icm-2-late",
      "tight-2",
      "close",
      "none",
      "good-old",
    ]);
    expect(filterCounts(spots)).toEqual({ mistakes: 3, marginal: 1, good: 2, all: 6 });
    expect(firstFilter(spots)).toBe("mistakes");
    expect(firstFilter(spots.filter((s) => s.verdict === "marginal"))).toBe("all");
  });
});
