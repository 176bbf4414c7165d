// Small ICM answers for the tests of the ICM screen.

let next = 0;

/** A raw spot as the worker sends it. */
export function rawSpot(extra: Record<string, unknown> = {}): Record<string, unknown> {
  next += 1;
  return {
    hand_id: `HD-${next}`,
    played_at: `2026-03-0${(next % 9) + 1} 18:40:00`,
    tournament: "Bounty Hunters $10",
    hero_cards: "Ah Kd",
    villain_cards: "Qs Qc",
    stage: "bubble",
    players_left: 120,
    paid: 108,
    players_left_exact: false,
    action: "call",
    hero_stack_bb: 14.2,
    eff_stack_bb: 12.5,
    equity: 38,
    req_equity_chip: 35,
    req_equity_icm: 41,
    risk_premium: 6,
    ev_loss_usd: 0,
    verdict: "good",
    villain_range_kind: "shove",
    villain_range_pct: 18.4,
    villain_range_text: "22+ A7s+ KTs+ ATo+",
    range_source: "standard",
    best_action: "call",
    threshold_range: "55+ A9s+ AJo+",
    threshold_pct: 10.3,
    ...extra,
  };
}

export function rawAnswer(spots: Array<Record<string, unknown>>, extra: Record<string, unknown> = {}) {
  return {
    coverage: {
      tournaments_total: 40,
      tournaments_with_payouts: 30,
      entries_itm: 6,
      spots_total: spots.length,
      spots_skipped_multiway: 0,
    },
    summary: {
      spots: spots.length,
      mistakes: 0,
      icm_mistakes: 0,
      too_tight: 0,
      marginal: 0,
      ev_loss_usd: 0,
      by_stage: {},
    },
    spots,
    ...extra,
  };
}
