// Places on the opponent page that belong to other areas.

import { AiNoteButton } from "../../widgets/cloud";

export interface AiNoteButtonSlotProps {
  nickname: string;
  brand: string;
}

/** Where `AiNoteButton` goes on the note card: the request of an AI note for this opponent. */
export function AiNoteButtonSlot({ nickname, brand }: AiNoteButtonSlotProps) {
  return <AiNoteButton nickname={nickname} brand={brand} />;
}
