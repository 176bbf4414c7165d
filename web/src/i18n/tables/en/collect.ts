import type { StringTable } from "../../types";

// The browser checklist, the identity panel, the needs-you incident block
// and its illustrated guide.
export const enCollect = {
  // Browser checklist.
  "pf.title": "Prepare Safari",
  "pf.title_chrome": "Set up Chrome",
  "pf.check": "Check again",
  "pf.subtitle": "The app collects through your own Safari. These settings are needed once.",
  "pf.subtitle_chrome":
    "The app collects through your own Chrome, with the Feltcompass Connector extension. Install it once.",
  "pf.busy": "Safari is busy with the current task — showing the last check.",
  "pf.busy_chrome": "Chrome is busy with the current task — showing the last check.",
  "pf.keys_note":
    "While downloading or refreshing, the app brings Safari to the front for a few seconds and presses keys there. Avoid typing at those moments.",

  // Fix buttons.
  "conn.open": "I've opened PokerCraft — check",
  "set.title": "Settings",

  // Identification of the logged-in account.
  "identity.failed": "Could not confirm {nick} yet",
  "identity.retry": "Try again",
  "identity.title": "Confirming your account",
  "identity.total": "{time} in all",
  "identity.step_time": "this step {time}",
  "identity.why":
    "First time with this nickname: the app opens one of your own hands once to learn its network. Your data is not touched.",

  // Needs-you incident block.
  "needs.tech": "Technical details · {code}",
  "needs.next_try": "Next try: {at}",
  "needs.footer_hold":
    "Keep the app open and the computer awake to retry on time. If the computer sleeps or the app is closed, it tries as soon as it is back.",
  "needs.footer":
    "Each problem is reported once. After 5 minutes without progress the app stops sending requests and waits for you — it never retries forever.",

  // Illustrated guide.
  "guide.manual_title": "Check PokerCraft yourself in 30 seconds",
  "guide.alt.refresh": "Safari: the refresh button at the right of the address bar (or press ⌘R)",
  "guide.alt.open_tournament": "My Tournaments: a tournament opened, with its list of hands",
  "guide.alt.hand_history": "A hand opened: PokerCraft shows the hand history picture",
  "guide.close": "close",
} as const satisfies StringTable;
