import type { StringTable } from "../../types";

// Texts the formatting functions and many screens share.
export const enCommon = {
  "generic.unknown": "Unrecognised message ({key}) · code {code}",
  "time.just_now": "just now",
  "time.today": "Today {time}",
  "ago.s": { one: "{count} second ago", other: "{count} seconds ago" },
  "ago.m": { one: "{count} minute ago", other: "{count} minutes ago" },
  "dur.s": "{s} s",
  "dur.m": "{m} min",
  "dur.hm": "{h} h {m} min",
  "unit.gb": "{v} GB",
  "unit.mb": "{v} MB",
  "lang.en": "English",
  "lang.vi": "Tiếng Việt",
  "set.lang.system": "System ({lang})",
  "tz.system": "System ({tz})",
  later: "Available in a later milestone",
  "app.name": "Feltcompass",
  "app.tagline": "Review & analysis",
  "app.slogan": "Learn from yourself. Review to improve.",
  "app.disclaimer":
    "It reads your own hand history in the PokerCraft tab you are logged in to when you allow it; without permission, import the ZIP files you download yourself. Feltcompass is an independent tool, not affiliated with or endorsed by GGPoker, NATURAL8 or PokerCraft. Your poker network’s terms may restrict third-party tools — you are responsible for your account.",
  "incident.generic": "Something needs your attention",
  "incident.generic.b": "Code {code}. Saved data is safe.",
} as const satisfies StringTable;
