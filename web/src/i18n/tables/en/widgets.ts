import type { StringTable } from "../../types";

// The shared analysis widgets: the pager and the action names of the
// action bars and mixes.
export const enWidgets = {
  "pager.label": "Pages",
  "pager.range": "{a}–{b} of {n}",
  "pager.prev": "Previous page",
  "pager.next": "Next page",

  "rp.act.raise": "Raise",
  "rp.act.call": "Call",
  "rp.act.check": "Check",
  "rp.act.fold": "Fold",
  "rp.act.allin": "All-in",
} as const satisfies StringTable;
