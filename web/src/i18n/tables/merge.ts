import type { StringTable } from "../types";

/** One frozen table of the parts' keys. */
export function mergeParts(parts: { readonly [part: string]: StringTable }): StringTable {
  // No prototype: a key such as "constructor" can never be found by accident.
  const table: Record<string, StringTable[string]> = Object.create(null) as Record<string, StringTable[string]>;
  for (const part of Object.values(parts)) {
    Object.assign(table, part);
  }
  return Object.freeze(table);
}
