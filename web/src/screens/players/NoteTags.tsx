// The opponent's tags: removable chips and a field to add one.

import { Plus, X } from "lucide-react";
import { useId, useRef, useState } from "react";
import { useI18n } from "../../i18n";
import { cutText } from "../../lib";
import { TAG_PRESETS } from "./listQuery";
import { TAG_MAX_LENGTH, addNoteTag, removeNoteTag, tagSuggestions } from "./noteRules";
import type { NoteEditor } from "./useNoteEditor";

export function NoteTags({ tags, editor }: { tags: string[]; editor: NoteEditor }) {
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
                value={text}
                autoFocus
                onChange={(event) => setText(cutText(event.target.value, TAG_MAX_LENGTH))}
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
