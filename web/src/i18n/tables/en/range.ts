import type { StringTable } from "../../types";

// Range grid and charts.
export const enRange = {
  "rp.col.net": "Won (bb)",
} as const satisfies StringTable;
