import type { StringTable } from "../../types";

// Action Profit: the screen adds its own keys here.
export const enActionProfit = {
  "nav.actionprofit": "Action Profit",
} as const satisfies StringTable;
