// The player's own note: shown, or edited in place.

import { useEffect, useId, useRef } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { textLength } from "../../lib";
import { PLAYER_NOTE_MAX } from "./noteRules";
import type { NoteEditor } from "./useNoteEditor";

export function LongNote({ editor }: { editor: NoteEditor }) {
  const { t } = useI18n();
  const areaId = useId();
  const area = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (editor.editing) area.current?.focus();
  }, [editor.editing]);
  const saved = editor.savedNote;
  if (editor.editing) {
    // No maxlength on the text area: it would count UTF-16 units and refuse
    // emoji the worker accepts; the counter shows a note over the limit and
    // saving refuses it.
    const length = textLength(editor.draft);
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
          <span className={classNames("num pl-chars", length > PLAYER_NOTE_MAX && "is-over")}>
            {t("pl.note.chars", { n: length, max: PLAYER_NOTE_MAX })}
          </span>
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
