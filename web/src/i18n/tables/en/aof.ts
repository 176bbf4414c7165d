import type { StringTable } from "../../types";

// All-in or Fold: the screen adds its own keys here.
export const enAof = {
  "nav.aof": "All-in or Fold",
  "step.aof": "All-in or Fold",
  "current.aof": "Downloading All-in or Fold sessions ({hands} new hands so far)",
  "activity.aof_downloaded": "All-in or Fold: {hands} new hands",
  "error.aof_imported": "All-in or Fold ZIP imported: {hands} new hands. See them on the All-in or Fold page.",
  "issue.aof_incomplete.t": "All-in or Fold not collected",
  "issue.aof_incomplete.d":
    "PokerCraft’s All-in or Fold page could not be read ({code}). Your tournaments were collected normally; run the collection again to fetch the AoF sessions.",
  "issue.aof_incomplete.a": "Try again",
} as const satisfies StringTable;
