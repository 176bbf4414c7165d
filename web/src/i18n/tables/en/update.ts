import type { StringTable } from "../../types";

// The update prompt and the update control in Settings.
export const enUpdate = {
  "update.title": "Update available",
  "update.found": "Feltcompass {version} is available. Update now? The app restarts after installing.",
  "update.later": "Later",
  "update.now": "Update now",
  "update.failed":
    "The update could not be installed; this version keeps running unchanged. Try again in Settings → Check for updates, or download the newest version from the Feltcompass download page.",
  "update.close": "Close",
  "update.cancel": "Cancel",
  "set.update_check": "Check for updates",
  "set.update_checking": "Checking for updates…",
  "set.update_found": "Version {version} is available.",
  "set.update_install": "Install and restart",
  "set.update_busy": "Wait until collection or the analysis build finishes.",
  "set.update_latest": "You have the latest version.",
  "set.update_failed": "The update could not be checked or installed. Try again later.",
  "set.update_downloading": "Downloading…",
  "set.update_progress": "Downloading… {pct}%",
  "set.update_restarting": "Restarting…",
} as const satisfies StringTable;
