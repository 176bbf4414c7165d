// The release version is "<year>.<month-and-day>.<release of that day>",
// e.g. "2026.1028.3". The page shows the same release as an 11-digit build
// number: the year, the month-and-day padded to four digits and the release
// padded to three ("20261028003"). Both are derived from the one version in
// the packaged settings, so they cannot drift apart.

const VERSION_PATTERN = /^(\d{4})\.(\d{1,4})\.(\d{1,3})$/;

export function buildNumberFromVersion(version: string): string {
  const match = VERSION_PATTERN.exec(version);
  if (match === null) {
    throw new Error(`invalid version "${version}": expected <year>.<month-and-day>.<release>`);
  }
  const [, year, monthDay, release] = match as unknown as [string, string, string, string];
  return year + monthDay.padStart(4, "0") + release.padStart(3, "0");
}
