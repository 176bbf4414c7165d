import type { StringTable } from "../../types";

// The overview.
export const enOverview = {
  "ov.title": "Overview",
  "ov.subtitle": "{scope} · {hands} · {from} → {to}",

  "ov.focus": "Today’s focus",
  "ov.leak.high": "too high",
  "ov.leak.low": "too low",
  "ov.focus_line": "You are at {v}; the target is {lo}–{hi}{u}.",
  "ov.focus_stack": "At {band} effective.",
  "ov.focus_n": "(n = {n})",
  "ov.focus_review": "Review these {n} hands",
  "ov.full_checkup": "Full check-up →",
  "ov.focus_more": "{n} more leaks in the check-up",
  "ov.focus_none_title": "No clear leak right now",
  "ov.focus_none":
    "None of your statistics is outside its target with enough hands behind it. Reviewing your biggest lost pots is the best use of your time.",
  "ov.focus_none_cta": "Biggest losses",

  "ov.form": "Form: last 30 days",
  "ov.form_sub": "Since {from} · {hands}",
  "ov.form_dated": "Results vs all-in EV",
  "ov.form_dated_sub": "For the dates of your filter; the 30-day comparison needs the whole history.",
  "ov.form_none": "No hands in the last 30 days of play.",
  "ov.form_col.metric": "bb/100",
  "ov.form_col.recent": "Last 30 days",
  "ov.form_col.all": "All hands",
  "ov.form_col.trend": "Trend",
  "ov.form_ev": "EV bb/100",
  "ov.form_won": "Won bb/100",
  "ov.form_trend.same": "within normal swings",
  "ov.form_trend.better": "better",
  "ov.form_trend.worse": "worse",
  "ov.form_noise": "Differences under ±{v} bb/100 are normal swings for this many hands.",
  "ov.luck_even": "Won {net} bb against an all-in EV of {ev} bb: your results match your all-ins.",
  "ov.luck_bad": "Won {net} bb against an all-in EV of {ev} bb: {gap} bb below EV is bad luck, not your play.",
  "ov.luck_good": "Won {net} bb against an all-in EV of {ev} bb: {gap} bb above EV is luck; don’t count on it.",

  "ov.hands": "Hands",
  "ov.tournaments_n": "{n} tournaments",
  "ov.won_bb": "Won (bb)",
  "ov.ev_bb": "All-in EV (bb)",
  "ov.bb100": "bb/100",
  "ov.ev_bb100": "EV {v} bb/100",
  "ov.vpip": "VPIP",
  "ov.pfr": "PFR",
  "ov.three_bet": "3-bet",
  "ov.cbet": "C-bet flop",

  "ov.graph": "Results",
  "ov.graph_sub": "Cumulative big blinds won and all-in EV, hand by hand",

  "ov.money": "Money",
  "ov.roi": "ROI {v}%",
  "ov.money_sub": "{entries} entries with known results · buy-ins {cost} · prizes {won}",
  "ov.money_coverage":
    "Results are known for {entries} of {tournaments} tournaments; update results & payouts to count the rest.",
  "ov.money_other": "Other currencies",
  "ov.money_none": "No tournament results yet. Update results & payouts to see your profit and ROI.",

  "ov.leaks": "Top leaks",
  "ov.leaks_sub": "Statistics outside their target, most costly first",
  "ov.leak_target": "target {lo}–{hi}",
  "ov.see_hands": "See the hands",
  "ov.leaks_none": "No statistic is outside its target.",

  "ov.by_position": "By position",
  "ov.col.pos": "Position",
  "ov.col.hands": "Hands",
  "ov.col.ev": "EV",
  "ov.open_pos": "Open the hands played from {pos}",
} as const satisfies StringTable;
