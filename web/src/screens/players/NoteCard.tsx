// The note card: the AI-note request, the short note meant for PokerCraft
// with its label, the player's own long note and his tags.

import { Check, Copy, Plus, X } from "lucide-react";
import { useEffect, useId, useRef, useState } from "react";
import type { SaveFailure } from "../../analysis";
import { classNames } from "../../design";
import { useI18n, type I18n } from "../../i18n";
import { NoteLabelBadge } from "../../widgets/opponents";
import { TAG_PRESETS } from "./listQuery";
import {
  COPY_CONFIRM_MS,
  PLAYER_NOTE_MAX,
  SHORT_NOTE_GUIDE,
  TAG_MAX_LENGTH,
  addNoteTag,
  noteDay,
  removeNoteTag,
  tagSuggestions,
} from "./noteRules";
import { AiNoteButtonSlot } from "./slots";
import type { PlayerAnswer } from "./types";
import type { NoteEditor } from "./useNoteEditor";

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

function ShortNote({ text }: { text: string }) {
  const { t } = useI18n();
  const [copy, setCopy] = useState<"copied" | "failed" | null>(null);
  useEffect(() => {
    if (copy === null) return;
    const timer = window.setTimeout(() => setCopy(null), COPY_CONFIRM_MS);
    return () => window.clearTimeout(timer);
  }, [copy]);
  if (text === "") return <p className="muted pl-short-none">{t("pl.note.short_none")}</p>;
  const onCopy = () => {
    const clipboard = navigator.clipboard;
    const write = clipboard?.writeText ? clipboard.writeText(text) : Promise.reject(new Error("no clipboard"));
    write.then(
      () => setCopy("copied"),
      () => setCopy("failed"),
    );
  };
  return (
    <div className="pl-short">
      <div className="pl-short-head">
        <h3 className="section-label">{t("pl.note.short")}</h3>
        <NoteLabelBadge text={text} />
        <span className={classNames("num pl-chars", text.length > SHORT_NOTE_GUIDE && "is-over")}>
          {t("pl.note.chars", { n: text.length, max: SHORT_NOTE_GUIDE })}
        </span>
        <button type="button" className="btn" onClick={onCopy}>
          {copy === "copied" ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
          <span>{copy === "copied" ? t("pl.note.copied") : t("pl.note.copy")}</span>
        </button>
      </div>
      {copy === "failed" && (
        <p className="an-error-line" role="alert">
          {t("pl.note.copy_failed")}
        </p>
      )}
      <p className="pl-note-text">{text}</p>
    </div>
  );
}

function LongNote({ editor }: { editor: NoteEditor }) {
  const { t } = useI18n();
  const areaId = useId();
  const area = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (editor.editing) area.current?.focus();
  }, [editor.editing]);
  const saved = editor.savedNote;
  if (editor.editing) {
    return (
      <div className="pl-long">
        <label htmlFor={areaId} className="section-label">
          {t("pl.note.mine")}
        </label>
        <textarea
          id={areaId}
          ref={area}
          className="input pl-note-area"
          value={editor.draft}
          maxLength={PLAYER_NOTE_MAX}
          placeholder={t("pl.note.ph")}
          rows={6}
          onChange={(event) => editor.setDraft(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Escape") {
              event.preventDefault();
              editor.cancel();
            }
          }}
        />
        <div className="pl-long-foot">
          <span className="num muted">{t("pl.note.chars", { n: editor.draft.length, max: PLAYER_NOTE_MAX })}</span>
          <button type="button" className="btn" disabled={editor.saving} onClick={editor.cancel}>
            {t("pl.note.cancel")}
          </button>
          <button type="button" className="btn primary" disabled={editor.saving} onClick={editor.save}>
            {editor.saving ? t("pl.note.saving") : t("pl.note.save")}
          </button>
        </div>
      </div>
    );
  }
  return (
    <div className="pl-long">
      <div className="pl-long-head">
        <h3 className="section-label">{t("pl.note.mine")}</h3>
        <button type="button" className="link" onClick={() => editor.start()}>
          {saved.trim() !== "" ? t("pl.note.edit") : t("pl.note.write")}
        </button>
      </div>
      {saved.trim() !== "" ? <p className="pl-note-text">{saved}</p> : <p className="muted">{t("pl.note.none")}</p>}
    </div>
  );
}

function NoteTags({ tags, editor }: { tags: string[]; editor: NoteEditor }) {
  const { t } = useI18n();
  const listId = useId();
  const [adding, setAdding] = useState(false);
  const [text, setText] = useState("");
  // Set once the field has been dealt with, so the blur of a field that
  // Enter or Escape closed does nothing more.
  const settled = useRef(false);
  const open = () => {
    settled.current = false;
    setAdding(true);
  };
  const close = () => {
    settled.current = true;
    setAdding(false);
    setText("");
  };
  const add = () => {
    if (settled.current) return;
    const next = addNoteTag(tags, text);
    close();
    if (next !== null) editor.saveTags(next);
  };
  return (
    <div className="pl-note-tags">
      <h3 className="section-label">{t("pl.note.tags")}</h3>
      <ul className="pl-tags">
        {tags.map((tag) => (
          <li key={tag} className="tag-chip">
            <span>{tag}</span>
            <button
              type="button"
              className="pl-tag-remove"
              disabled={editor.saving}
              aria-label={t("pl.note.remove_tag", { tag })}
              title={t("pl.note.remove_tag", { tag })}
              onClick={() => editor.saveTags(removeNoteTag(tags, tag))}
            >
              <X size={12} aria-hidden="true" />
            </button>
          </li>
        ))}
        <li>
          {adding ? (
            <>
              <input
                className="input pl-new-tag"
                aria-label={t("pl.note.new_tag")}
                placeholder={t("pl.note.new_tag")}
                list={listId}
                maxLength={TAG_MAX_LENGTH}
                value={text}
                autoFocus
                onChange={(event) => setText(event.target.value)}
                onKeyDown={(event) => {
                  if (event.key === "Enter") {
                    event.preventDefault();
                    add();
                  } else if (event.key === "Escape") {
                    event.preventDefault();
                    close();
                  }
                }}
                onBlur={() => {
                  if (settled.current) return;
                  if (text.trim() !== "") add();
                  else close();
                }}
              />
              <datalist id={listId}>
                {tagSuggestions(TAG_PRESETS, tags).map((preset) => (
                  <option key={preset} value={preset} />
                ))}
              </datalist>
            </>
          ) : (
            <button type="button" className="chip" disabled={editor.saving} onClick={open}>
              <Plus size={12} aria-hidden="true" />
              <span>{t("pl.note.add_tag")}</span>
            </button>
          )}
        </li>
      </ul>
    </div>
  );
}
