import type { StringTable } from "../../types";

// Opponent notes and AI notes: the notes screens add their own keys here.
export const enNotes = {
  "activity.notes_imported": { one: "Imported {count} opponent note", other: "Imported {count} opponent notes" },
  "activity.notes_failed": {
    one: "{count} notes file was refused (notes/inbox/failed)",
    other: "{count} notes files were refused (notes/inbox/failed)",
  },
} as const satisfies StringTable;
