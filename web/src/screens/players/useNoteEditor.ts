// Editing the player's own note and tags on an opponent: the draft, the
// save through the analysis client, and its failure kept beside the card.
//
// The note and the tags are saved together, so every save builds on the
// pair the last successful save stored: the opponent's answer is read again
// after a save, and until it arrives it still holds the pair from before.

import { useCallback, useState } from "react";
import { playerNoteRoute, postAnalysis, saveFailureOf, type SaveFailure } from "../../analysis";
import { textLength } from "../../lib";
import { PLAYER_NOTE_MAX } from "./noteRules";

export interface NoteEditor {
  editing: boolean;
  draft: string;
  setDraft: (text: string) => void;
  saving: boolean;
  /** Why the last save failed, or null. */
  error: SaveFailure | null;
  /** The note as last saved: the opponent's, or that of a save his answer does not show yet. */
  savedNote: string;
  /** The tags as last saved, likewise. */
  savedTags: string[];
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

interface SavedPair {
  notes: string;
  tags: readonly string[];
}

function samePair(a: SavedPair, b: SavedPair): boolean {
  return a.notes === b.notes && a.tags.length === b.tags.length && a.tags.every((tag, i) => tag === b.tags[i]);
}

export function useNoteEditor(opponent: NoteOwner): NoteEditor {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState("");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<SaveFailure | null>(null);
  // The pair of the last successful save, kept until the opponent's answer shows it.
  const [stored, setStored] = useState<SavedPair | null>(null);
  const loaded: SavedPair = { notes: opponent.notes ?? "", tags: opponent.tags ?? [] };
  if (stored !== null && samePair(stored, loaded)) setStored(null);
  const saved = stored ?? loaded;

  const persist = useCallback(
    (pair: SavedPair, then?: () => void) => {
      // A longer note is refused here: the text box has no length limit (it
      // would count UTF-16 units), so only its counter shows a note too long.
      if (textLength(pair.notes) > PLAYER_NOTE_MAX) {
        setError({ kind: "too_long" });
        return;
      }
      setSaving(true);
      setError(null);
      postAnalysis(playerNoteRoute(opponent.id), { tags: [...pair.tags], notes: pair.notes })
        .then(() => {
          setStored(pair);
          then?.();
        })
        .catch((failure: unknown) => setError(saveFailureOf(failure)))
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
    savedNote: saved.notes,
    savedTags: [...saved.tags],
    start: (text?: string) => {
      setDraft(text ?? saved.notes);
      setEditing(true);
    },
    cancel: () => setEditing(false),
    save: () => persist({ notes: draft, tags: saved.tags }, () => setEditing(false)),
    saveTags: (tags: string[]) => persist({ notes: saved.notes, tags }),
  };
}
