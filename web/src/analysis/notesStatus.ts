// The worker's account of opponent notes (`notes.status`): which opponents
// are due a note, which were noted, and the last batch. The opponents list
// and the AI-notes screen read it.

import { useEffect, useState } from "react";
import { useWorker, useWorkerEvent } from "../worker";

export interface NotesStatusRow {
  player_id: number | string;
  nickname: string;
  brand?: string | null;
  hands?: number | null;
  note_hands?: number | null;
  written_at?: string | null;
  reason?: "new" | "refresh" | "tell" | "noted" | (string & {});
  /** One of the note labels, or none. */
  label?: string | null;
  /** What gave the opponent away, for a "tell". */
  cue?: string | null;
}

export interface NotesStatus {
  analysis: boolean;
  with_note: number;
  due_new: number;
  due_tell?: number | null;
  min_hands: number;
  due_refresh: number;
  /** The growth of hands together that makes a note due again, as a fraction. */
  growth: number;
  last_batch?: { notes: number; at: string } | null;
  due: NotesStatusRow[];
  due_total?: number | null;
  noted?: NotesStatusRow[] | null;
  noted_total?: number | null;
}

/** Worker events after which the notes status is read again. */
export const NOTES_RELOAD_EVENTS: ReadonlySet<string> = new Set([
  "notes_imported",
  "notes_import_failed",
  "analysis_verified",
]);

/**
 * The notes status, read on mount and again after each event of
 * `NOTES_RELOAD_EVENTS`; null until the first answer. A failed read shows the
 * worker's error toast and keeps the last status.
 */
export function useNotesStatus(): NotesStatus | null {
  const { call } = useWorker();
  const [status, setStatus] = useState<NotesStatus | null>(null);
  // The last reload event seen; other events leave it as it is.
  const [reloadSeq, setReloadSeq] = useState<number | null>(null);
  useWorkerEvent((event) => {
    if (NOTES_RELOAD_EVENTS.has(event.event_code)) setReloadSeq(event.seq);
  });
  useEffect(() => {
    let live = true;
    void call<NotesStatus>("notes.status", {}).then((answer) => {
      if (live && answer !== null && typeof answer === "object") setStatus(answer);
    });
    return () => {
      live = false;
    };
  }, [call, reloadSeq]);
  return status;
}
