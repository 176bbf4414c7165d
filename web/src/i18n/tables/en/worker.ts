import type { StringTable } from "../../types";

// The collector worker's vocabulary: every key the worker names in its
// answers and events, or that the screens form from a code, state or id the
// worker sends. Members that belong to a feature (All-in or Fold, cloud
// backup, notes) live in that feature's table.
export const enWorker = {
  // Incidents: title by code, body with ".b".
  "incident.AUTH_REQUIRED": "PokerCraft login expired",
  "incident.AUTH_REQUIRED.b": {
    by: "imported",
    one: {
      by: "archives",
      one: "The app stopped sending requests to PokerCraft. Saved data is safe: {imported} hand imported, {archives} original ZIP file intact.",
      other:
        "The app stopped sending requests to PokerCraft. Saved data is safe: {imported} hand imported, {archives} original ZIP files intact.",
    },
    other: {
      by: "archives",
      one: "The app stopped sending requests to PokerCraft. Saved data is safe: {imported} hands imported, {archives} original ZIP file intact.",
      other:
        "The app stopped sending requests to PokerCraft. Saved data is safe: {imported} hands imported, {archives} original ZIP files intact.",
    },
  },
  "incident.NETWORK_UNAVAILABLE": "Could not load hand history",
  "incident.NETWORK_UNAVAILABLE.b": {
    by: "retried",
    one: "Retried once. Saved data is safe.",
    other: "Retried {retried} times. Saved data is safe.",
  },
  "incident.PERMISSION_MISSING": "Browser control permission missing",
  "incident.PERMISSION_MISSING.b": "macOS has not allowed the app to control Safari.",
  "incident.DISK_FULL": "Disk almost full",
  "incident.DISK_FULL.b": "The app stopped writing so no data gets damaged. {free_gb} GB free.",
  "incident.SITE_CHANGED": "The PokerCraft page changed",
  "incident.SITE_CHANGED.b":
    "The page did not look the way the app expected, so it stopped instead of clicking blindly. Check again first; if it keeps happening, the app needs an update.",
  "incident.BROWSER_CLOSED": "The PokerCraft tab in {browser} was closed",
  "incident.BROWSER_CLOSED.b": "Progress was saved.",
  "incident.EXTENSION_MISSING": "Chrome does not have the Feltcompass Connector extension",
  "incident.EXTENSION_MISSING.b":
    "The extension lets the app read PokerCraft in your own Chrome. It works only on PokerCraft’s own site, my.pokercraft.com, and talks only to the app on this computer.",
  "incident.EXTENSION_OUTDATED": "The extension in Chrome is an older version",
  "incident.EXTENSION_OUTDATED.b": "The app updated the extension; Chrome uses the new one after you reload it.",
  "incident.TOURNAMENT_RUNNING": "A tournament in this range is still running",
  "incident.TOURNAMENT_RUNNING.b":
    "PokerCraft cannot list unfinished tournaments reliably yet. Collect again once they have finished — tomorrow, for example — or pick a date range that ends yesterday.",
  "incident.SITE_LANGUAGE": "PokerCraft is not in English",
  "incident.SITE_LANGUAGE.b":
    "The app reads PokerCraft's filters in English. Switch PokerCraft to English, then try again.",
  "incident.SITE_UNREACHABLE": "Chrome cannot load PokerCraft",
  "incident.SITE_UNREACHABLE.b":
    "The PokerCraft tab shows Chrome's error page (for example “This site can't be reached”). Some networks block PokerCraft for Chrome while Safari still works.",
  "incident.SAFARI_NOT_RUNNING": "Safari is not open",
  "incident.SAFARI_NOT_RUNNING.b": "Collection runs in your Safari.",
  "incident.NO_POKERCRAFT_TAB": "PokerCraft is not open in {browser}",
  "incident.NO_POKERCRAFT_TAB.b": "The tab the app was using was closed or moved to another site.",
  "incident.SAFARI_JS_DISABLED": "Safari does not allow the app to read PokerCraft",
  "incident.SAFARI_JS_DISABLED.b":
    "One Safari developer setting must be on. It only lets apps you approved run scripts in Safari.",
  "incident.AUTOMATION_DENIED": "macOS blocked the app from controlling Safari",
  "incident.AUTOMATION_DENIED.b": "This permission was refused earlier, so macOS will not ask again by itself.",
  "incident.ACCESSIBILITY_DENIED": "The app may not press keys in Safari yet",
  "incident.ACCESSIBILITY_DENIED.b":
    "Downloads and page refreshes need a real key press (Accessibility permission). Nothing else is controlled.",
  "incident.POPUPS_BLOCKED": "Safari blocked PokerCraft’s download window",
  "incident.POPUPS_BLOCKED.b":
    "PokerCraft prepared the file but delivers it in a new window, which Safari blocks by default.",
  "incident.DOWNLOAD_NOT_RECEIVED": "The downloaded file did not arrive",
  "incident.DOWNLOAD_NOT_RECEIVED.b":
    "PokerCraft started the download but no new ZIP appeared in your Downloads folder.",
  "incident.IDENTITY_UNAVAILABLE": "Could not confirm which account is logged in",
  "incident.IDENTITY_UNAVAILABLE.b":
    "The app needs one of your own hands to confirm the nickname and network. Nothing was saved.",
  "incident.HTTP_429": "PokerCraft asked the app to slow down",
  "incident.HTTP_429.b":
    "The app slows itself down: it waits as long as PokerCraft asks, spaces out the following requests and carries on, speeding up again once things are stable.",
  "incident.HTTP_429_HOLD": "PokerCraft is holding the app back for now",
  "incident.HTTP_429_HOLD.b":
    "PokerCraft kept refusing requests after the app slowed down, so the app stopped sending any. It tries again by itself; your data is saved and collection carries on from where it stopped.",
  "incident.NO_PROGRESS": "Collection has made no progress for 5 minutes",
  "incident.NO_PROGRESS.b":
    "PokerCraft may be stuck on a page. Look at the Safari tab (reload it if it shows an error), then check again: the app continues where it stopped.",
  "incident.OSA_TIMEOUT": "Safari is not responding",
  "incident.OSA_TIMEOUT.b": "Safari may be showing a dialog or be busy.",
  "incident.OSA_FAILED": "Safari could not be controlled",
  "incident.OSA_FAILED.b": "An unexpected macOS scripting error occurred.",
  "incident.SAFARI_FOCUS": "Another Safari window is in the way",
  "incident.SAFARI_FOCUS.b":
    "To download, the app must bring the PokerCraft tab to the front and press a key there, but another Safari window or dialog kept the focus.",

  // Remedies: the numbered steps of an incident.
  "remedy.AUTH_REQUIRED.1":
    "In the NATURAL8/GGPoker app, click PokerCraft to open the page again in {browser}. Feltcompass never asks for or stores your password.",
  "remedy.AUTH_REQUIRED.2":
    "Come back and click “Check again”. The app detects the logged-in nickname and continues where it stopped.",
  "remedy.NETWORK_UNAVAILABLE.1":
    "Switch to Safari and refresh PokerCraft with ⌘R (or the ↻ button in the address bar).",
  "remedy.NETWORK_UNAVAILABLE.2": "In My Tournaments, pick a date and open any tournament to see its hands.",
  "remedy.NETWORK_UNAVAILABLE.3": "Click one hand. If its hand history picture appears, PokerCraft is working again.",
  "remedy.NETWORK_UNAVAILABLE.4":
    "Come back here and click “Check again” — collection continues from where it stopped.",
  "remedy.PERMISSION_MISSING.1":
    "Open System Settings → Privacy & Security → Automation and enable it for Feltcompass.",
  "remedy.PERMISSION_MISSING.2": "Click “Check again”.",
  "remedy.DISK_FULL.1": "Free at least 2 GB.",
  "remedy.DISK_FULL.2": "Click “Retry”.",
  "remedy.SITE_CHANGED.1": "Export diagnostics and send them to support.",
  "remedy.SITE_CHANGED.2": "Your saved data is not affected.",
  "remedy.BROWSER_CLOSED.1": "Open PokerCraft from the NATURAL8/GGPoker app in {browser}.",
  "remedy.BROWSER_CLOSED.2": "Click “Check again”.",
  "remedy.EXTENSION_MISSING.1":
    "In Chrome, open chrome://extensions (copy the address with the button below and paste it into the address bar).",
  "remedy.EXTENSION_MISSING.2": "Turn on “Developer mode” at the top right.",
  "remedy.EXTENSION_MISSING.3":
    "Click “Load unpacked” and choose the extension folder (“Open extension folder” shows it).",
  "remedy.EXTENSION_MISSING.4":
    "Come back and click “Check again” (Chrome must be running). If the extension is installed and still shown here, open Feltcompass Connector’s “Details” in chrome://extensions and turn on its site access to 127.0.0.1.",
  "remedy.EXTENSION_OUTDATED.1":
    "Open chrome://extensions, find Feltcompass Connector and click ↻ (Reload). Accept new permissions if Chrome asks.",
  "remedy.EXTENSION_OUTDATED.2": "Come back and click “Check again”.",
  "remedy.SITE_LANGUAGE.1": "In the PokerCraft tab, click the globe icon at the top right.",
  "remedy.SITE_LANGUAGE.2": "Choose English and wait for the page to reload.",
  "remedy.SITE_LANGUAGE.3": "Come back here and press Try again.",
  "remedy.SITE_UNREACHABLE.1":
    "Turn on a VPN (Proton VPN has a free plan, for example), then open PokerCraft again from the NATURAL8/GGPoker app in Chrome.",
  "remedy.SITE_UNREACHABLE.2": "Or switch to Safari in Settings → Collection browser.",
  "remedy.SAFARI_NOT_RUNNING.1": "Open PokerCraft from the NATURAL8/GGPoker app; the page must open in Safari.",
  "remedy.SAFARI_NOT_RUNNING.2": "Come back and click “Check again”.",
  "remedy.NO_POKERCRAFT_TAB.1":
    "Open PokerCraft from the NATURAL8/GGPoker app. If it opens in another browser, copy the link into {browser}.",
  "remedy.NO_POKERCRAFT_TAB.2": "Leave that tab open while collecting, then click “Check again”.",
  "remedy.SAFARI_JS_DISABLED.1": "Safari → Settings… → Advanced → tick “Show features for web developers”.",
  "remedy.SAFARI_JS_DISABLED.2": "Menu Develop → tick “Allow JavaScript from Apple Events”, then click “Check again”.",
  "remedy.AUTOMATION_DENIED.1":
    "Click “Open Automation settings” → find Feltcompass → turn on Safari (and System Events).",
  "remedy.AUTOMATION_DENIED.2": "Come back and click “Check again”.",
  "remedy.ACCESSIBILITY_DENIED.1":
    "Click “Allow key presses”: macOS shows its permission dialog → Open System Settings → turn on Feltcompass.",
  "remedy.ACCESSIBILITY_DENIED.2": "Come back and click “Check again”.",
  "remedy.POPUPS_BLOCKED.1": "Safari → Settings… → Websites → Pop-up Windows → my.pokercraft.com → Allow.",
  "remedy.POPUPS_BLOCKED.2": "Click “Check again”; the app downloads that batch again.",
  "remedy.DOWNLOAD_NOT_RECEIVED.1":
    "Safari → Settings… → General → “File download location” must be Downloads (not “Ask for each download”).",
  "remedy.DOWNLOAD_NOT_RECEIVED.2": "Click “Check again”; the app downloads that batch again.",
  "remedy.IDENTITY_UNAVAILABLE.1": "Make sure the account has finished tournaments in the last 45 days.",
  "remedy.IDENTITY_UNAVAILABLE.2": "Click “Check again”.",
  "remedy.OSA_TIMEOUT.1": "Bring Safari to the front and close any open dialog.",
  "remedy.OSA_TIMEOUT.2": "Click “Check again”.",
  "remedy.OSA_FAILED.1": "Quit and reopen Safari, then open PokerCraft again from the NATURAL8/GGPoker app.",
  "remedy.OSA_FAILED.2": "Click “Check again”.",
  "remedy.SAFARI_FOCUS.1":
    "Close extra Safari windows or dialogs (for example a leftover download window) and don’t use Safari while the app downloads.",
  "remedy.SAFARI_FOCUS.2": "Click “Check again”; the app retries that batch.",
  "remedy.MANUAL_CHECK.1": "Switch to Safari and refresh PokerCraft with ⌘R (or the ↻ button in the address bar).",
  "remedy.MANUAL_CHECK.2": "In My Tournaments, pick a date and open any tournament to see its hands.",
  "remedy.MANUAL_CHECK.3": "Click one hand. When its hand history picture appears, PokerCraft is working.",
  "remedy.MANUAL_CHECK.4": "Come back here and click “Check again” — the app continues from where it stopped.",

  // A check the user asked for that failed again.
  "recheck_failed.AUTH_REQUIRED":
    "PokerCraft is still not open and logged in in {browser}. Open it again from the NATURAL8/GGPoker app, then check again.",
  "recheck_failed.BROWSER_CLOSED": "The PokerCraft tab in {browser} is still not open.",
  "recheck_failed.DISK_FULL": "Still less than 2 GB free.",
  "recheck_failed.SAFARI_NOT_RUNNING": "Safari is still closed.",
  "recheck_failed.NO_POKERCRAFT_TAB": "PokerCraft is still not open in {browser}.",
  "recheck_failed.SAFARI_JS_DISABLED": "“Allow JavaScript from Apple Events” is still off.",
  "recheck_failed.AUTOMATION_DENIED": "Controlling Safari is still not allowed.",
  "recheck_failed.ACCESSIBILITY_DENIED": "Key presses are still not allowed.",
  "recheck_failed.POPUPS_BLOCKED": "Pop-ups are still blocked.",
  "recheck_failed.DOWNLOAD_NOT_RECEIVED": "Still no file.",
  "recheck_failed.OSA_TIMEOUT": "Safari is still not responding.",
  "recheck_failed.OSA_FAILED": "Safari still cannot be controlled.",
  "recheck_failed.IDENTITY_UNAVAILABLE": "The account could not be confirmed yet.",
  "recheck_failed.SAFARI_FOCUS": "Safari still did not give the PokerCraft tab the focus.",

  // Incident actions and fix buttons.
  "action.open_browser": "I've opened PokerCraft — check",
  "action.recheck": "Check again",
  "action.retry": "Retry",
  "action.resume": "Resume",
  "action.permission_guide": "Show illustrated guide",
  "action.show_data_folder": "Show data folder",
  "action.export_diagnostics": "Export diagnostics…",
  "action.open_privacy_automation": "Open Automation settings",
  "action.request_accessibility": "Allow key presses",
  "action.show_downloads": "Show Downloads folder",
  "action.try_now": "Try now",
  "action.reveal_extension": "Open extension folder",
  "action.copy_extensions_url": "Copy “chrome://extensions”",

  // Browser checks.
  "pf.safari_running": "Safari is open",
  "pf.automation": "The app may control Safari",
  "pf.pokercraft_tab": "PokerCraft is open in {browser}",
  "pf.safari_js": "Safari allows JavaScript from Apple Events",
  "pf.logged_in": "Logged in to PokerCraft",
  "pf.logged_in_as": "Logged in as {nickname}",
  "pf.accessibility": "The app may press keys for you (Accessibility)",
  "pf.downloads": "Downloads reach this computer",
  "pf.downloads_unknown": "Checked on the first download",
  "pf.chrome_extension": "Feltcompass Connector extension is running in Chrome",
  "pf.site_reachable": "Chrome can load PokerCraft",

  // Account identification steps.
  "identity.step.start": "Starting the account check…",
  "identity.step.find_session": {
    by: "days",
    one: "Looking for your most recent finished tournament (last {days} day)…",
    other: "Looking for your most recent finished tournament (last {days} days)…",
  },
  "identity.step.open_session": "Opening {tournament}…",
  "identity.step.capture_hand": "Reading hand {hand} to confirm your nickname and network…",
  "identity.step.refresh": "PokerCraft did not answer — refreshing the page (try {attempt}/{max})…",

  // Job stages.
  "step.discover": "Find entries",
  "step.download": "Download ZIPs",
  "step.validate": "Check files",
  "step.verify_map": "Verify & map names",
  "step.import": "Import",
  "step.audit": "Final audit",
  "step.analysis": "Build analysis",

  // Job states and the current piece of work.
  "current.preflight": "Checking browser, login session and free space",
  "current.awaiting_login": "Waiting for the PokerCraft page in {browser}",
  "current.ready": "Ready",
  "current.discovering": "Finding completed entries…",
  "current.downloading": "Downloading original ZIP files ({done}/{total})",
  "current.validating": "Checking files (CRC, contents, ownership)",
  "current.verifying_mapping": "Verifying sources and mapping names",
  "current.importing": "Importing hands into this account’s store",
  "current.prove": "Opening one of your own hands to prove this file is yours — {tournament}",
  "current.capture": "Opening hands to learn opponent names — {tournament}",
  "current.results": "Saving final results and payouts — {tournament}",
  "current.results_day": "Updating profit & payouts for {tournament}",
  "current.results_retry": "Day {date}: PokerCraft is not answering — trying again in {seconds} s",
  "current.auditing": "Final audit: comparing hand IDs and counts",
  "current.building_analysis": "Updating the analysis and checking it against the store",
  "current.retry_wait": "Connection problem — retrying in {seconds} s (attempt {attempt}/{max})",
  "current.pausing": "Finishing the current write, then pausing…",
  "current.stopping": "Stopping. Saved data is kept.",

  // Job modes.
  "run.mode.new": "new hands",
  "run.mode.range": "date range",
  "run.mode.zip": "ZIP import",

  // Result issue kinds.
  "issue.single.t": "Hands with an opponent still unnamed: {n}",
  "issue.single.d":
    "These names appear in only one hand, so they cannot be confirmed further. The hands still count for your stats; the opponent shows as “Unknown”.",
  "issue.single.a": "Show these hands ({n})",
  "issue.conflict.t": "Names in conflict: {n}",
  "issue.conflict.d":
    "Two sources give different names for the same player. The app keeps both pieces of evidence and does not use them for opponent stats.",
  "issue.conflict.a": "View evidence",
  "issue.mapping_incomplete.t": "Opponent names not looked up yet: {n}",
  "issue.mapping_incomplete.d":
    "Name lookup stopped before reaching them. Run “New hands” again to continue; nothing is lost.",
  "issue.results_incomplete.t": "Tournaments still without a payout table: {n}",
  "issue.results_incomplete.d":
    "PokerCraft did not answer for some tournaments even after a refresh. Run the update again later: it continues where it stopped.",
  "issue.results_incomplete.a": "Data library",
  "issue.awaiting_proof.t": "Hands waiting for source proof: {n}",
  "issue.awaiting_proof.d":
    "They are saved, but enter your data only after each file is proven to be yours by one of its own hands.",
  "issue.names_pending.t": "Hands imported without opponent names: {n}",
  "issue.names_pending.d":
    "ZIP files contain anonymous seats. Log in and run “New hands” to map names; your own stats are already available.",
  "issue.running.t": "One entry was still running",
  "issue.running.d": {
    by: "hands",
    one: "{tournament} · {hands} hand. Collect it again after it has finished.",
    other: "{tournament} · {hands} hands. Collect it again after it has finished.",
  },
  "issue.running.a": "Collect this entry",

  // ZIP file statuses.
  "zst.ready": "Valid · ready to import",
  "zst.existing": "Already in your data · will skip",
  "zst.corrupt": "Damaged file (CRC mismatch) · not imported",
  "zst.unassigned":
    "Not yet known which account this file belongs to. Log in to that account once so the app can confirm.",
  "zst.unreadable": "Not a PokerCraft hand history file",

  // Preview entry statuses.
  "entry.new": "New",
  "entry.existing": "Saved · will recheck",
  "entry.existing_skip": "Saved · skipped",
  "entry.running": "Running · skipped",

  // Browser statuses.
  "setup.connect.closed.t": "Not connected to PokerCraft",
  "setup.connect.closed.d":
    "Open PokerCraft from the NATURAL8/GGPoker app, in {browser}; the app recognizes your nickname by itself. Importing ZIP files works without it.",
  "setup.connect.waiting_login.t": "Waiting for the PokerCraft page",
  "setup.connect.waiting_login.d":
    "Open PokerCraft from the NATURAL8/GGPoker app in {browser}; this page updates by itself.",
  "setup.connect.login_expired.t": "Your PokerCraft login expired",
  "setup.connect.login_expired.d":
    "Open PokerCraft again from the NATURAL8/GGPoker app in {browser} to keep collecting.",
  "conn.identifying": "Logged in as {nick} — confirming the network from one of your hands…",
  "conn.identity_failed": "Logged in as {nick}, but the account could not be confirmed yet.",
  "conn.connected": "Connected: {nick} · {brand} — detected from the login session, no nickname to type",

  // Activity list.
  "activity.title": "Activity",
  "activity.empty": "Nothing yet.",
  "activity.files": "View downloaded files",
  "activity.job_started": "Started: {from} → {to}",
  "activity.discovered": {
    by: "entries",
    one: "Found {entries} entry, skipping {running} still running",
    other: "Found {entries} entries, skipping {running} still running",
  },
  "activity.downloaded": {
    by: "archives",
    one: {
      by: "hands",
      one: "Downloaded {archives} ZIP file · {hands} hand ({duplicates} already saved)",
      other: "Downloaded {archives} ZIP file · {hands} hands ({duplicates} already saved)",
    },
    other: {
      by: "hands",
      one: "Downloaded {archives} ZIP files · {hands} hand ({duplicates} already saved)",
      other: "Downloaded {archives} ZIP files · {hands} hands ({duplicates} already saved)",
    },
  },
  "activity.validated": {
    by: "total",
    one: "CRC check {ok}/{total} ZIP file: passed",
    other: "CRC check {ok}/{total} ZIP files: passed",
  },
  "activity.retry_recovered": "Lost connection for {seconds} s, retried ({attempt}/{max}) and continued",
  "activity.analysis_partial": {
    by: "hands",
    one: "First {hands} hand is in the analysis",
    other: "First {hands} hands are in the analysis",
  },
  "activity.names_saved": {
    by: "players",
    one: "Saved the name of {players} opponent from hand {hand}",
    other: "Saved names of {players} opponents from hand {hand}",
  },
  "activity.session_mapped": "Names checked for {tournament}",
  "activity.entry_imported": {
    by: "hands",
    one: "Imported {tournament} · {hands} hand",
    other: "Imported {tournament} · {hands} hands",
  },
  "activity.zip_imported": {
    by: "files",
    one: {
      by: "hands",
      one: "Imported {files} ZIP file · {hands} hand",
      other: "Imported {files} ZIP file · {hands} hands",
    },
    other: {
      by: "hands",
      one: "Imported {files} ZIP files · {hands} hand",
      other: "Imported {files} ZIP files · {hands} hands",
    },
  },
  "activity.results_day": {
    by: "sessions",
    one: {
      by: "payouts",
      one: "Day {date}: {sessions} tournament, {payouts} payout table saved",
      other: "Day {date}: {sessions} tournament, {payouts} payout tables saved",
    },
    other: {
      by: "payouts",
      one: "Day {date}: {sessions} tournaments, {payouts} payout table saved",
      other: "Day {date}: {sessions} tournaments, {payouts} payout tables saved",
    },
  },
  "activity.results_retry": "Day {date}: PokerCraft did not answer — retrying in {seconds} s",
  "activity.results_skip": "Day {date}: still no answer, left for the next update",
  "activity.analysis_verified": {
    by: "hands",
    one: "Analysis updated: +{hands} hand, verified",
    other: "Analysis updated: +{hands} hands, verified",
  },
  "activity.analysis_rebuild": "Rebuilding the analysis from scratch…",
  "activity.analysis_failed":
    "The analysis could not be built; the previous one is kept. See the log in Help & diagnostics.",
  "activity.job_finished": { by: "hands", one: "Finished: {hands} new hand", other: "Finished: {hands} new hands" },
  "activity.job_finished_issues": {
    by: "issues",
    one: {
      by: "hands",
      one: "Finished with {issues} unresolved item · {hands} new hand",
      other: "Finished with {issues} unresolved item · {hands} new hands",
    },
    other: {
      by: "hands",
      one: "Finished with {issues} unresolved items · {hands} new hand",
      other: "Finished with {issues} unresolved items · {hands} new hands",
    },
  },
  "activity.job_cancelled": {
    by: "imported",
    one: "Stopped. {imported} imported hand is kept.",
    other: "Stopped. {imported} imported hands are kept.",
  },
  "activity.paused": "Paused — progress saved",
  "activity.resumed": "Resumed",
  "activity.resumed_after_fix": "Check passed — continuing from where it stopped",
  "activity.recheck_started": "Checking again…",
  "activity.browser_opened": "Waiting for PokerCraft in {browser}",
  "activity.account_detected": "Logged in as {nickname} · {brand}",
  "activity.account_registered": "New account {nickname} · {brand} added with its own data store",
  "activity.account_changed": "Switched to {nickname} · {brand}",
  "activity.checkpointed": "Progress of {nickname} saved",

  // Error messages of failed worker requests.
  "error.job_running": "A collection is already running.",
  "error.no_running_job": "Nothing is running.",
  "error.not_resumable": "This collection can no longer be resumed.",
  "error.login_as_owner": "Log in as {nickname} to resume this collection.",
  "error.login_first": "Open PokerCraft in {browser} first (from the NATURAL8/GGPoker app).",
  "error.nothing_to_recheck": "Nothing to check right now.",
  "error.bad_dates": "Choose a valid date range (up to 120 days, within the available history).",
  "error.bad_request": "Request rejected ({detail}).",
  "error.bad_setting": "That setting value is not allowed.",
  "error.browser_busy": "The browser can only be changed while no collection is running.",
  "error.app_outdated":
    "This version ({current}) is older than {newest} already used on this computer. Update the app first.",
  "error.unknown_method": "The collector does not support “{method}”.",
  "error.protocol_version": "App and collector versions do not match.",
  "error.timeout": "The collector did not answer in time.",
  "error.worker_exited": "The collector stopped.",
  "error.bridge": "Could not reach the collector.",
  "error.reveal_failed": "The folder could not be opened.",
  "error.internal": "Unexpected error ({kind}). Saved data is safe.",
  "error.no_ready_files": "No file is ready to import.",
  "error.zip_real_pending": "Importing your own ZIP files with the real collector arrives in the next version.",
} as const satisfies StringTable;
