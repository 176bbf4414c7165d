import type { StringTable } from "../../types";

// The first-run screen: its steps, the welcome, the Chrome extension card,
// the wait for the PokerCraft login and the connected panel.
export const enOnboarding = {
  "ob.rail.label": "Getting started",
  "ob.step.done": "Done",
  "ob.step1.t": "Welcome",
  "ob.step1.d": "Data stays on this computer. No account, no AI needed.",
  "ob.ext.step.t": "Add the Chrome extension",
  "ob.ext.step.d": "Feltcompass Connector lets the app read PokerCraft in Chrome. Installed once.",
  "ob.step2.t": "Open PokerCraft in Safari",
  "ob.step2.t_chrome": "Open PokerCraft in Chrome",
  "ob.step2.d": "Open PokerCraft from the NATURAL8/GGPoker app as usual; the app never sees your password.",
  "ob.step3.t": "Choose hands to collect",
  "ob.step3.d": "New hands, a date range, or ZIP files you already downloaded.",

  "ob.welcome.title": "Welcome to Feltcompass",
  "ob.welcome.body":
    "Collect your hand histories from PokerCraft, then review how you play and how your opponents play. Everything stays on this computer — nothing to set up.",
  "ob.welcome.body_chrome":
    "Collect your hand histories from PokerCraft in Chrome, then review how you play and how your opponents play. Everything stays on this computer. One setup step first: add the Feltcompass Connector extension to Chrome.",
  "ob.welcome.start": "Connect PokerCraft",
  "ob.welcome.zip": "I have ZIP files",

  "ob.ext.title": "Add Feltcompass Connector to Chrome",
  "ob.ext.body": "Follow the steps below once. This screen notices by itself when the extension is running.",

  "ob.wait.title": "Open PokerCraft in Safari",
  "ob.wait.title_chrome": "Open PokerCraft in Chrome",
  "ob.wait.body":
    "In the NATURAL8 or GGPoker app, click PokerCraft to open the page as usual. It must open in Safari: if it opens in another browser, copy the link into Safari. Feltcompass notices when the page appears.",
  "ob.wait.body_chrome":
    "In the NATURAL8 or GGPoker app, click PokerCraft to open the page as usual. It must open in Chrome: if it opens in another browser, copy the link into Chrome. Feltcompass notices when the page appears.",
  "ob.wait.expired": "Your PokerCraft session expired · open PokerCraft again from the poker app",
  "ob.wait.status": "No login session yet · nothing collected",
  "ob.wait.waited": "waited {time}",
  "ob.wait.after": "After you log in you will see",
  "ob.wait.example": "Connected: YourNick · NATURAL8",
  "ob.wait.note":
    "The app reads your nickname and network from the login session. You never type or confirm a nickname. Switch nicknames any time — each one gets its own data store.",
  "ob.wait.reopen": "I've opened PokerCraft — check",
  "ob.wait.zip": "I have ZIP files, skip this step",
  "ob.wait.help": "Need help?",

  "ob.connected.title": "You are connected",
  "ob.connected.next": "Choose hands to collect",
} satisfies StringTable;
