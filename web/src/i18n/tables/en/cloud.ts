import type { StringTable } from "../../types";

// Cloud account and backup: the cloud screens add their own keys here.
export const enCloud = {
  "activity.restore_started": "Restoring the backup ({files} pages)…",
  "activity.restore_finished": "Backup restored: {hands} hands.",
  "activity.restore_failed": "Restore failed ({code}).",
  "error.restore_running": "A restore is already running.",
} as const satisfies StringTable;
