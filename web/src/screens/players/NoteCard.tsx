// The note card: the AI-note request, the short note meant for PokerCraft
// with its label, the player's own long note and his tags.

import type { SaveFailure } from "../../analysis";
import { useI18n, type I18n } from "../../i18n";
import { PLAYER_NOTE_MAX, noteDay } from "./noteRules";
import { AiNoteButtonSlot } from "./slots";
import type { PlayerAnswer } from "./types";
import type { NoteEditor } from "./useNoteEditor";
import { LongNote } from "./LongNote";
import { NoteTags } from "./NoteTags";
import { ShortNote } from "./ShortNote";

export interface NoteCardProps {
  player: PlayerAnswer;
  editor: NoteEditor;
}

export function NoteCard({ player, editor }: NoteCardProps) {
  const { t, day } = useI18n();
  const written = noteDay(player.note_written_at);
  return (
    <section className="card pl-note-card" aria-labelledby="pl-note-title">
      <div className="pl-card-head">
        <h2 id="pl-note-title" className="card-title">
          {t("pl.note.title")}
        </h2>
        <span className="pill">{t("pl.note.own")}</span>
      </div>
      <AiNoteButtonSlot nickname={player.nickname} brand={player.brand ?? ""} />
      <p className="muted pl-note-later">{t("pl.note.ai_later")}</p>
      {written !== null && (
        <p className="muted pl-note-written">
          {typeof player.note_hands === "number"
            ? t("pl.note.written_hands", { day: day(written), hands: player.note_hands })
            : t("pl.note.written", { day: day(written) })}
        </p>
      )}
      <ShortNote text={player.note_short ?? ""} />
      <LongNote editor={editor} />
      <NoteTags tags={editor.savedTags} editor={editor} />
      {editor.error !== null && (
        <p className="an-error-line" role="alert">
          {saveFailureText(t, editor.error)}
        </p>
      )}
    </section>
  );
}

function saveFailureText(t: I18n["t"], failure: SaveFailure): string {
  switch (failure.kind) {
    case "restarted":
      return t("pl.note.save_restarted");
    case "too_long":
      return t("pl.note.save_too_long", { max: PLAYER_NOTE_MAX });
    default:
      return t("pl.note.save_failed", { code: failure.code });
  }
}
