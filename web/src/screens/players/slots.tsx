// Places on the opponent page that belong to other areas.

export interface AiNoteButtonSlotProps {
  nickname: string;
  brand: string;
}

/** Where `AiNoteButton` goes on the note card: the request of an AI note for this opponent. */
export function AiNoteButtonSlot(_props: AiNoteButtonSlotProps) {
  return null;
}
