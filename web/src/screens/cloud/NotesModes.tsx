// The two modes of the AI-notes table: opponents due a note, and those noted.

import { useI18n } from "../../i18n";
import type { NotesMode } from "./notesList";

export interface NotesModesProps {
  mode: NotesMode;
  due: number;
  noted: number;
  onMode: (mode: NotesMode) => void;
}

export function NotesModes({ mode, due, noted, onMode }: NotesModesProps) {
  const { t } = useI18n();
  return (
    <div className="notes-modes">
      <button type="button" className="chip" aria-pressed={mode === "due"} onClick={() => onMode("due")}>
        {t("notes.mode_due", { n: due })}
      </button>
      <button type="button" className="chip" aria-pressed={mode === "noted"} onClick={() => onMode("noted")}>
        {t("notes.mode_noted", { n: noted })}
      </button>
    </div>
  );
}
