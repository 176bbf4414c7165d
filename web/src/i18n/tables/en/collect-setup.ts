import type { StringTable } from "../../types";

// The setup view of the collect screen: the lead card, unfinished
// collections, the scope choice, the preview and the summary.
export const enCollectSetup = {
  "collect.title": "Collect hands",
  "collect.subtitle":
    "Hands come straight from PokerCraft through your own {browser}, or from ZIP files you downloaded.",
  "collect.scope_label": "What to collect",
  "collect.start": "Start collecting",
  "collect.zip_go": "Choose ZIP files",
  "collect.starting": "Finding tournaments on PokerCraft… {s}s",

  // Lead card.
  "setup.lead_label": "Next step",
  "setup.identifying.t": "Confirming your PokerCraft account",
  "setup.identifying.d":
    "The app is reading one of your own hands to learn the nickname and network. This takes a moment.",
  "setup.connect.resume_note": "An unfinished collection is waiting; it can continue once you are logged in.",
  "setup.connect.go": "I've opened PokerCraft — check",
  "setup.zip_alt": "Import ZIP files instead",
  "setup.resume.t": "Continue the collection of {nick} · {from} → {to}",
  "setup.resume.d": {
    by: "imported",
    one: "{imported} hand is already saved. It continues from the last saved point; nothing is downloaded twice.",
    other: "{imported} hands are already saved. It continues from the last saved point; nothing is downloaded twice.",
  },
  "setup.resume.more": {
    one: "{count} more unfinished collection is listed below.",
    other: "{count} more unfinished collections are listed below.",
  },
  "setup.resume.go": "Resume",
  "setup.first.t": "No hands of {nick} on this computer yet",
  "setup.first.d": "Start with the last 7 days ({from} → today). Older periods can be added later with a date range.",
  "setup.new.t": "{nick} · last collected {when} · hands up to {last}",
  "setup.new.d": "Get the new hands from {from} to today (one day of overlap, so nothing is missed).",
  "setup.new.fresh_t": "{nick} is up to date · collected {when}",
  "setup.new.fresh_d":
    "Only hands played since then are new. Getting them again from {from} skips what is already saved.",
  "setup.new.go": "Get new hands",
  "setup.check_first": "Check on PokerCraft first",
  "setup.connected": "Connected: {nick} · {brand}",
  "setup.payouts": {
    one: "{count} tournament of the last 90 days has no buy-in or payout yet.",
    other: "{count} tournaments of the last 90 days have no buy-in or payout yet.",
  },
  "setup.other": "Other ways to collect",
  "acct.results": "Update profit & payouts (90 days)",
  "acct.results_d":
    "Reads the results of each day on PokerCraft and saves the buy-ins and payouts that are missing. No hands are downloaded.",

  // Unfinished collections.
  "resumable.title": "Unfinished collection",
  "resumable.body": {
    by: "imported",
    one: "{nick} · {from} → {to} · {imported} hand saved",
    other: "{nick} · {from} → {to} · {imported} hands saved",
  },
  "resumable.resume": "Resume",

  // Scope choice.
  "scope.new.t": "New hands",
  "scope.new.d": "Everything played since the last collection ({when}).",
  "scope.new.d_first": "The last 7 days to begin with.",
  "scope.range.t": "Date range",
  "scope.range.d": "Choose the days yourself, for example to add an older period.",
  "scope.zip.t": "ZIP files",
  "scope.zip.d": "Import hand history ZIP files you downloaded from PokerCraft yourself. No login needed.",
  "scope.from": "From",
  "scope.to": "To",

  // Summary.
  "summary.title": "Will collect",
  "summary.new_entries": "New entries",
  "summary.est_hands": "Estimated hands",
  "summary.existing_skip": "Already saved (skipped)",
  "summary.existing": "Already saved (checked again)",
  "summary.running": "Still running (skipped)",
  "summary.note": "Only finished tournaments are collected. Your own files stay on this computer.",
  "summary.keep_tab": "Keep the PokerCraft tab open in {browser} while collecting.",

  // Preview.
  "preview.need_login": "Log in to PokerCraft in {browser} to see what would be collected.",
  "preview.checking": "Looking at PokerCraft… {s}s",
  "preview.head": {
    one: "{count} entry · {from} → {to} · {tz}",
    other: "{count} entries · {from} → {to} · {tz}",
  },
  "preview.depth": "History since {date}",
  "preview.empty": "No finished tournaments in these days.",
  "preview.ask": "See which tournaments would be collected before starting.",
  "preview.problem_hint": "Check that PokerCraft is open in {browser}, then try again.",
  "preview.check": "Check on PokerCraft",
  "col.start": "Start",
  "col.tournament": "Tournament",
  "col.hands": "Hands",
  "col.status": "Status",
} as const satisfies StringTable;
