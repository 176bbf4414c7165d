import type { StringTable } from "../../types";

// ICM spots: the screen adds its own keys here.
export const enIcm = {
  "nav.icm": "ICM spots",
} as const satisfies StringTable;
