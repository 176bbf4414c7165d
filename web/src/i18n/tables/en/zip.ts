import type { StringTable } from "../../types";

// The ZIP import view.
export const enZip = {
  "zip.title": "Import ZIP files",
  "zip.subtitle":
    "Hand history ZIP files you downloaded from PokerCraft yourself. Each file is checked before anything is imported.",
  "zip.drop.t": "Drop ZIP files here",
  "zip.drop.d": "Or choose them on your computer. Only .zip files are taken.",
  "zip.choose": "Choose files…",
  "zip.aof_done": {
    by: "hands",
    one: "All-in or Fold ZIP files imported: {hands} new hand.",
    other: "All-in or Fold ZIP files imported: {hands} new hands.",
  },
  "zip.aof_open": "Open All-in or Fold",
  "zip.empty": "No files yet.",
  "zip.unknown_nick": "Unknown",
  "zip.footer":
    "Will import into {nick}’s store: files {files} · hands {hands}. Files waiting for account confirmation ({waiting}) stay in the queue and are never assigned by guess.",
  "zip.footer_none": "Nothing ready to import yet.",
  "zip.cancel": "Cancel",
  "zip.import": { by: "hands", one: "Import {hands} hand", other: "Import {hands} hands" },
  "zip.too_many": "Too many files to send at once. Import them in smaller groups.",
  "error.zip_nothing_ready": "None of these files is ready to import.",
  "zcol.file": "File",
  "zcol.hands": "Hands",
  "zcol.nick": "Nickname",
  "zcol.status": "Status",
  "zst.simulated": "confirmed when imported",
  "zact.redownload": "Download again from PokerCraft",
  "zact.remove": "Remove from queue",
} as const satisfies StringTable;
