// Editing the player's own note and tags on an opponent: the draft, the
// save through the analysis client, and its failure kept beside the card.

import { useCallback, useState } from "react";
import { failureCode, playerNoteRoute, postAnalysis } from "../../analysis";

export interface NoteEditor {
  editing: boolean;
  draft: string;
  setDraft: (text: string) => void;
  saving: boolean;
  /** The failure's code of the last save, or null. */
  error: string | null;
  /** Opens the editor with `text`, or with the saved note. */
  start: (text?: string) => void;
  cancel: () => void;
  /** Saves the draft with the saved tags and closes the editor. */
  save: () => void;
  /** Saves these tags with the saved note. */
  saveTags: (tags: string[]) => void;
}

export interface NoteOwner {
  id: string | number;
  notes?: string | null;
  tags?: string[] | null;
}

export function useNoteEditor(opponent: NoteOwner): NoteEditor {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState("");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const savedNote = opponent.notes ?? "";
  const savedTags = opponent.tags ?? [];

  const persist = useCallback(
    (tags: string[], notes: string, then?: () => void) => {
      setSaving(true);
      setError(null);
      postAnalysis(playerNoteRoute(opponent.id), { tags, notes })
        .then(() => then?.())
        .catch((failure: unknown) => setError(failureCode(failure)))
        .finally(() => setSaving(false));
    },
    [opponent.id],
  );

  return {
    editing,
    draft,
    setDraft,
    saving,
    error,
    start: (text?: string) => {
      setDraft(text ?? savedNote);
      setEditing(true);
    },
    cancel: () => setEditing(false),
    save: () => persist(savedTags, draft, () => setEditing(false)),
    saveTags: (tags: string[]) => persist(tags, savedNote),
  };
}
