// The native gate takes request lines of at most 65,536 bytes (UTF-8). A list
// too long for one line is handed over in several requests, each with a part
// of the list that fits.

export const REQUEST_LINE_MAX = 65_536;
// The line's version, id (at most 64 bytes) and method (at most 64 bytes)
// with their JSON around the parameters.
const ENVELOPE_BYTES = 256;
/** The most bytes a request's parameters (as JSON) may take. */
export const PARAMS_BYTES_MAX = REQUEST_LINE_MAX - ENVELOPE_BYTES;

const encoder = new TextEncoder();
const jsonBytes = (value: unknown): number => encoder.encode(JSON.stringify(value)).length;

/** Whether `params` fit in one request line. */
export function fitsOneLine(params: Record<string, unknown>): boolean {
  return jsonBytes(params) <= PARAMS_BYTES_MAX;
}

/**
 * Splits `items` into parts, in order, so that `params(part)` of each part
 * fits in one request line (the list of items being the one array of the
 * parameters that grows). An item too large for any line goes in a part of
 * its own (the gate then refuses that line).
 */
export function partsThatFit<T>(items: readonly T[], params: (part: T[]) => Record<string, unknown>): T[][] {
  const empty = jsonBytes(params([]));
  const parts: T[][] = [];
  let part: T[] = [];
  let size = empty;
  for (const item of items) {
    const bytes = jsonBytes(item);
    // Every item but a part's first comes after a comma.
    if (part.length > 0 && size + 1 + bytes > PARAMS_BYTES_MAX) {
      parts.push(part);
      part = [];
      size = empty;
    }
    size += part.length > 0 ? 1 + bytes : bytes;
    part.push(item);
  }
  if (part.length > 0) parts.push(part);
  return parts;
}
