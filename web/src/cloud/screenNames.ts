// The usage-statistics name of each route.

import type { Route } from "../navigation/routes";

export const SCREEN_NAMES: { readonly [R in Route]: string } = {
  overview: "overview",
  hands: "hands",
  reports: "hero",
  actionprofit: "hero",
  icm: "icm",
  range: "range",
  players: "opponents",
  ainotes: "ai_notes",
  tournaments: "tournaments",
  aof: "aof",
  collect: "collect",
  "collect/zip": "collect",
  accounts: "accounts",
  library: "library",
  help: "help",
  settings: "settings",
};
