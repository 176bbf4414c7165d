// Pure rules of the settings page: the time-zone list, the value each row
// shows and when the collection-browser choice may change.

import { jobIsRunning, type ChromeState, type CollectJob, type BrowserState } from "../../worker";

/** Offered when the platform cannot list its time zones. */
export const FALLBACK_TIME_ZONES: readonly string[] = ["UTC", "Asia/Ho_Chi_Minh"];

/** What the platform's internationalisation interface may offer for listing. */
export interface TimeZoneSource {
  supportedValuesOf?: (key: "timeZone") => string[];
}

/** The time zones the platform supports, or the two fallback zones. */
export function timeZoneChoices(source: TimeZoneSource = Intl): readonly string[] {
  try {
    const zones = source.supportedValuesOf?.("timeZone");
    if (Array.isArray(zones) && zones.length > 0) return zones;
  } catch {
    // No list on this platform.
  }
  return FALLBACK_TIME_ZONES;
}

/** Whether the platform formats times in `zone`. */
export function isKnownTimeZone(zone: string): boolean {
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: zone });
    return true;
  } catch {
    return false;
  }
}

/**
 * The time-zone row: the value the drop-down shows and the zone names it
 * offers after "system". A setting the platform knows under a name that is
 * not in its list (an alias such as "UTC" on some platforms) is offered too,
 * so the row shows what is in use; one it does not know shows "system",
 * which is how times are then shown.
 */
export function timeZoneRow(
  setting: string | null | undefined,
  choices: readonly string[],
): { value: string; zones: readonly string[] } {
  if (typeof setting !== "string" || setting === "" || setting === "system") {
    return { value: "system", zones: choices };
  }
  if (choices.includes(setting)) return { value: setting, zones: choices };
  if (!isKnownTimeZone(setting)) return { value: "system", zones: choices };
  return { value: setting, zones: [...choices, setting].sort() };
}

/** The computer's own time-zone name ("" when the platform gives none). */
export function computerTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone ?? "";
}

/** Whether the collection browser in use is Chrome. */
export function collectsWithChrome(
  browser: Pick<BrowserState, "kind"> | null | undefined,
  chrome: Pick<ChromeState, "active"> | null | undefined,
): boolean {
  return (browser?.kind ?? chrome?.active) === "chrome";
}

/** The collection browser may not change while a job works or when Chrome is unavailable. */
export function browserChoiceLocked(
  job: CollectJob | null | undefined,
  chrome: Pick<ChromeState, "available"> | null | undefined,
): boolean {
  return jobIsRunning(job) || chrome?.available === false;
}

/** The label key the "auto" browser entry names: the system's default browser. */
export function autoBrowserKey(chrome: Pick<ChromeState, "default_browser"> | null | undefined): string {
  return chrome?.default_browser === "chrome" ? "browser.chrome" : "browser.safari";
}

/**
 * The release date of an 11-digit build number as a local time at 12:00 of
 * that day, in milliseconds; null for any other text ("dev").
 */
export function releaseNoon(buildNumber: string): number | null {
  const match = /^(\d{4})(\d{2})(\d{2})\d{3}$/.exec(buildNumber.trim());
  if (match === null) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(year, month - 1, day, 12);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return date.getTime();
}
