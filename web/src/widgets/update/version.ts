// Version texts of the update manifest and the 11-digit build numbers the
// page shows for them.

import { readBuildNumber } from "../../lib/buildNumber";

const RELEASE_VERSION = /^(\d{4})\.(\d{1,4})\.(\d{1,3})$/;

/**
 * "2026.1028.3" (blanks around it allowed) → "20261028003": the year, the
 * month-and-day padded to four digits and the release padded to three. Any
 * other text comes back unchanged.
 */
export function normalizeVersion(version: string): string {
  const match = RELEASE_VERSION.exec(version.trim());
  if (match === null) return version;
  const [, year, monthDay, release] = match as unknown as [string, string, string, string];
  return year + monthDay.padStart(4, "0") + release.padStart(3, "0");
}

/** The build number of an offered version for the update record: normalized, or "dev". */
export function targetBuildNumber(version: string): string {
  return readBuildNumber(normalizeVersion(version));
}

/**
 * The release date "YYYY-MM-DD" of an 11-digit build number, from its first
 * eight digits; null for any other text and for a day the calendar lacks.
 */
export function buildDate(build: string): string | null {
  const match = /^(\d{4})(\d{2})(\d{2})\d{3}$/.exec(build.trim());
  if (match === null) return null;
  const [, year, month, day] = match as unknown as [string, string, string, string];
  const at = new Date(Date.UTC(Number(year), Number(month) - 1, Number(day)));
  const real =
    at.getUTCFullYear() === Number(year) && at.getUTCMonth() === Number(month) - 1 && at.getUTCDate() === Number(day);
  return real ? `${year}-${month}-${day}` : null;
}
