import type { StringTable } from "../../types";

// The frame around the screens: navigation, sidebar, status chip, banners,
// crash card and desktop notifications.
export const enFrame = {
  "nav.section.analysis": "Analysis",
  "nav.section.data": "Data",
  "nav.overview": "Overview",
  "nav.hands": "Hands",
  "nav.reports": "Hero analysis",
  "nav.range": "Range",
  "nav.players": "Opponents",
  "nav.ainotes": "Opponent notes",
  "nav.tournaments": "Tournaments",
  "nav.collect": "Collect",
  "nav.accounts": "Accounts",
  "nav.library": "Data library",
  "nav.help": "Help & diagnostics",
  "nav.settings": "Settings",

  "sidebar.account_meta": { by: "hands", one: "{brand} · {hands} hand", other: "{brand} · {hands} hands" },
  "sidebar.all_accounts": "All accounts",
  "sidebar.all_meta": {
    one: { by: "hands", one: "{count} account · {hands} hand", other: "{count} account · {hands} hands" },
    other: { by: "hands", one: "{count} accounts · {hands} hand", other: "{count} accounts · {hands} hands" },
  },
  "sidebar.no_account": "No account yet",
  "sidebar.no_account_meta": "Open PokerCraft in {browser} to add one",
  "sidebar.accounts_hint": "Accounts are added automatically when you log in",
  "sidebar.view_label": "Show analysis for",
  "sidebar.logged_in": "logged in",
  "sidebar.manage_accounts": "Manage accounts…",

  "status.exited.t": "Collector stopped unexpectedly",
  "status.exited.s": "Saved data is safe",
  "status.connecting.t": "Starting…",
  "status.connecting.s": "Opening local data",
  "status.unresponsive.t": "Collector not responding",
  "status.unresponsive.s": "Checking the process…",
  "status.needs_user.t": "Needs you",
  "status.needs_user.s": "{reason} · stopped",
  "status.interrupted.t": "Interrupted",
  "status.interrupted.s": "Resume from the last saved point",
  "status.paused.t": "Paused",
  "status.paused.s": "Progress saved",
  "status.running.t": "Collecting",
  "status.running.s": "{step} · {pct}%",
  "status.ok.t": "Data up to date",
  "status.ok.s": "{when} · verified",
  "status.empty.t": "No hands yet",
  "status.empty.s": "Start with Collect",
  "status.needs_setup.s": { by: "n", one: "{n} item to fix", other: "{n} items to fix" },

  "app.outdated":
    "This is Feltcompass {current}, older than {newest} already used on this computer. Collection and analysis builds are paused: update in Settings → Check for updates, or install {newest} or newer.",
  "fg.download": {
    by: "hands",
    one: "The app is using Safari to download {hands} hand — please don’t click or type in Safari until this is done.",
    other:
      "The app is using Safari to download {hands} hands — please don’t click or type in Safari until this is done.",
  },
  "fg.refresh": "The app is refreshing PokerCraft in Safari — please don’t click or type in Safari for a moment.",
  "fg.collecting": "Collecting — leave the PokerCraft tab in Safari alone. You can keep using other apps.",
  "fg.collecting_chrome": "Collecting — keep the PokerCraft tab open in Chrome. You can use your computer as usual.",
  "building.notice":
    "Updating the analysis with new hands ({elapsed}). Pages may load slowly and numbers are not final yet — come back in a few minutes.",

  "crash.title": "This page hit an error",
  "crash.body": "The rest of the app still works. Try again, or open another page; your data is not affected.",

  "notify.needs_user": "Feltcompass needs you",
  "notify.finished": "Collection finished",
} as const satisfies StringTable;
