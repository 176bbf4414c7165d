// The native gate takes request lines of at most 65,536 bytes (UTF-8). A list
// too long for one line is handed over in several requests, each with a part
// of the list that fits.

export const REQUEST_LINE_MAX = 65_536;
// The line's version, id (at most 64 bytes) and method (at most 64 bytes)
// with their JSON around the parameters.
const ENVELOPE_BYTES = 256;

const encoder = new TextEncoder();
const jsonBytes = (value: unknown): number => encoder.encode(JSON.stringify(value)).length;

/**
 * Splits `items` into parts, in order, so that `params(part)` of each part
 * fits in one request line. An item too large
 * for any line goes in a part of its own (the gate then refuses that line).
 */
export function partsThatFit<T>(items: readonly T[], params: (part: T[]) => Record<string, unknown>): T[][] {
  const budget = REQUEST_LINE_MAX - ENVELOPE_BYTES;
  const parts: T[][] = [];
  let part: T[] = [];
  let size = jsonBytes(params([]));
  for (const item of items) {
    // The item and the comma before it.
    const bytes = jsonBytes(item) + 1;
    if (part.length > 0 && size + bytes > budget) {
      parts.push(part);
      part = [];
      size = jsonBytes(params([]));
    }
    part.push(item);
    size += bytes;
  }
  if (part.length > 0) parts.push(part);
  return parts;
}
