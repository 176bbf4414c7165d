// Download progress of an update: bytes received against the content length.

/** The whole percentage received, or null while the length is unknown or 0. */
export function progressPercent(received: number, total: number | null): number | null {
  if (total === null || !(total > 0)) return null;
  return Math.min(100, Math.max(0, Math.round((100 * received) / total)));
}
