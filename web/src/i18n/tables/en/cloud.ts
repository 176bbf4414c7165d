import type { StringTable } from "../../types";

// Cloud account and backup: the cloud screens add their own keys here.
export const enCloud = {
  "activity.restore_started": "Restoring the backup ({files} pages)…",
  "activity.restore_finished": "Backup restored: {hands} hands.",
  "activity.restore_failed": "Restore failed ({code}).",
  "error.restore_running": "A restore is already running.",
  "error.notes_payload_too_large": "This notes request is too large to send. Ask for fewer opponents at a time.",
} as const satisfies StringTable;
