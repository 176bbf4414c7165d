import type { StringTable } from "../../types";

// The settings page.
export const enSettings = {
  "set.general": "General",
  "set.language": "Language",
  "set.language_d": "Applies immediately — no restart, collection keeps running.",
  "set.theme": "Appearance",
  "theme.system": "Same as the system",
  "theme.light": "Light",
  "theme.dark": "Dark",
  "set.tz": "Display time zone",
  "set.tz_d": "Times and dates in every screen are shown in this zone.",

  "set.collect": "Collection",
  "set.collect_mode": "How collection works",
  "set.browser": "Collection browser",
  "set.browser_d": "The app collects through your own Safari. Change it while no collection is running.",
  "set.browser_d_chrome":
    "The app collects through your own Chrome with the Feltcompass Connector extension. Change it while no collection is running.",
  "set.browser_windows": "On Windows the app collects through Chrome with the Feltcompass Connector extension.",
  "browser.auto": "Automatic ({browser})",
  "browser.safari": "Safari",
  "browser.chrome": "Chrome + Feltcompass Connector",
  "set.close": "When closing the window",
  "close.pause_quit": "Pause and quit",
  "close.menu_bar": "Keep running in the menu bar",
  "set.notify": "Notify me when something needs attention",
  "set.notify_d": "Once per problem.",

  "set.analysis": "Analysis",
  "set.policy": "Hands included in analysis",
  "set.policy_d":
    "By default every hand verified as yours is analysed. “Only fully named hands” leaves out hands whose players are not all named yet.",
  "policy.all": "All my hands",
  "policy.identified_only": "Only fully named hands",

  "set.data": "Data & backup",
  "set.show_finder": "Show in the file manager",
  "set.show_explorer": "Show in Explorer",
  "set.logout": "Log out of PokerCraft",
  "set.logout_d": "Ends the PokerCraft session the app uses in your browser.",
  "set.logout_btn": "Log out",

  "set.help": "Help",
  "set.diag": "Diagnostics",
  "set.diag_d": "A file with the app’s logs and settings to send to support. It holds no hands.",
  "set.diag_btn": "Export…",
  "set.version": "Version",
  "set.version_d": "{version} (preview)",
  "set.released": "released {date}",
} as const satisfies StringTable;
