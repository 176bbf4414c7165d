// The player's own review of a hand: tags and a note, saved as they change.

import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { X } from "lucide-react";
import { failureCode, handReviewRoute, postAnalysis, saveFailureOf } from "../../analysis";
import { useI18n, type I18n } from "../../i18n";
import { cutText } from "../../lib";
import { useWorker } from "../../worker";
import type { HandRecord } from "./handRecord";
import { tagLabel } from "./labels";
import { NOTE_MAX_LENGTH, NOTE_SAVE_DELAY_MS, ReviewSaver, type SaveStatus } from "./reviewSaver";

export interface HandReviewNotesProps {
  hand: HandRecord;
  /** The review tags the analysis offers. */
  reviewTags: readonly string[];
}

function initialReview(hand: HandRecord): { tags: string[]; note: string } {
  const tags = Array.isArray(hand.review?.tags) ? hand.review.tags.filter((tag) => typeof tag === "string") : [];
  const note = typeof hand.review?.note === "string" ? hand.review.note : "";
  return { tags, note };
}

/** The failure line: what happened in words where it is known, else the code. */
function failureText(t: I18n["t"], status: { code: string; failure: unknown }): string {
  const failure = saveFailureOf(status.failure);
  if (failure.kind === "restarted") return t("hd.r.save_restarted");
  if (failure.kind === "too_long") return t("hd.r.save_too_long", { max: NOTE_MAX_LENGTH });
  return t("hd.r.save_failed", { code: status.code });
}

export function HandReviewNotes({ hand, reviewTags }: HandReviewNotesProps) {
  const { t } = useI18n();
  const { reportError } = useWorker();
  const id = String(hand.id);
  const [initial] = useState(() => initialReview(hand));
  const [tags, setTags] = useState<string[]>(initial.tags);
  const [note, setNote] = useState(initial.note);
  const [status, setStatus] = useState<SaveStatus>({ kind: "idle" });
  const [menuOpen, setMenuOpen] = useState(false);
  const latest = useRef({ tags: initial.tags, note: initial.note });
  const timer = useRef<number | null>(null);
  const menuRef = useRef<HTMLDivElement | null>(null);
  const menuButtonRef = useRef<HTMLButtonElement | null>(null);

  const [saver] = useState(
    () =>
      new ReviewSaver(initial, {
        post: (pair) => postAnalysis(handReviewRoute(id), { tags: [...pair.tags], note: pair.note }),
        codeOf: failureCode,
        onStatus: setStatus,
        onLostOnLeave: (code) => reportError({ error_code: code, message_key: "hd.r.save_lost", message_args: { id } }),
      }),
  );

  const cancelTimer = () => {
    if (timer.current !== null) window.clearTimeout(timer.current);
    timer.current = null;
  };
  const saveNow = (final = false) => {
    cancelTimer();
    void saver.save(latest.current, final);
  };

  // Leaving the page saves what is pending.
  useEffect(
    () => () => {
      if (timer.current !== null) window.clearTimeout(timer.current);
      void saver.save(latest.current, true);
    },
    [saver],
  );

  useEffect(() => {
    if (!menuOpen) return;
    menuRef.current?.querySelector<HTMLElement>("[role='menuitem']")?.focus();
    const onPointer = (event: PointerEvent) => {
      if (menuRef.current !== null && !menuRef.current.contains(event.target as Node)) setMenuOpen(false);
    };
    document.addEventListener("pointerdown", onPointer);
    return () => document.removeEventListener("pointerdown", onPointer);
  }, [menuOpen]);

  const changeTags = (next: string[]) => {
    setTags(next);
    latest.current = { ...latest.current, tags: next };
    saveNow();
  };

  const changeNote = (text: string) => {
    const next = cutText(text, NOTE_MAX_LENGTH);
    setNote(next);
    latest.current = { ...latest.current, note: next };
    cancelTimer();
    timer.current = window.setTimeout(() => {
      timer.current = null;
      void saver.save(latest.current);
    }, NOTE_SAVE_DELAY_MS);
  };

  const remaining = reviewTags.filter((tag) => !tags.includes(tag));

  // The menu's keys: arrows move between its items, Escape closes it and returns to its button.
  const onMenuKey = (event: KeyboardEvent<HTMLDivElement>) => {
    const items = [...event.currentTarget.querySelectorAll<HTMLElement>("[role='menuitem']")];
    const at = items.indexOf(document.activeElement as HTMLElement);
    if (event.key === "Escape") {
      event.preventDefault();
      setMenuOpen(false);
      menuButtonRef.current?.focus();
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : -1;
      items[(at + step + items.length) % items.length]?.focus();
    }
  };

  return (
    <div className="hd-review">
      <h3 className="hd-review-title">{t("hd.r.review")}</h3>
      <div className="hd-marks">
        <span className="hd-review-label">{t("hd.r.marks")}</span>
        <ul className="hd-mark-list">
          {tags.map((tag) => (
            <li key={tag} className="tag-chip">
              <span>{tagLabel(t, tag)}</span>
              <button
                type="button"
                className="hd-chip-remove"
                aria-label={t("hd.r.remove_tag", { tag: tagLabel(t, tag) })}
                title={t("hd.r.remove_tag", { tag: tagLabel(t, tag) })}
                onClick={() => changeTags(tags.filter((other) => other !== tag))}
              >
                <X size={12} aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
        {remaining.length > 0 && (
          <div className="hd-add-tag" ref={menuRef}>
            <button
              ref={menuButtonRef}
              type="button"
              className="chip"
              aria-haspopup="menu"
              aria-expanded={menuOpen}
              onClick={() => setMenuOpen((open) => !open)}
            >
              {t("hd.r.add_tag")}
            </button>
            {menuOpen && (
              <div className="hd-tag-menu" role="menu" onKeyDown={onMenuKey}>
                {remaining.map((tag) => (
                  <button
                    key={tag}
                    type="button"
                    role="menuitem"
                    aria-label={t("hd.r.add_tag_label", { tag: tagLabel(t, tag) })}
                    onClick={() => {
                      setMenuOpen(false);
                      changeTags([...tags, tag]);
                      menuButtonRef.current?.focus();
                    }}
                  >
                    {tagLabel(t, tag)}
                  </button>
                ))}
              </div>
            )}
          </div>
        )}
      </div>
      <label className="hd-note">
        <span className="hd-review-label">{t("hd.r.note_label")}</span>
        <textarea
          className="input"
          rows={2}
          value={note}
          placeholder={t("hd.r.note_ph")}
          onChange={(event) => changeNote(event.target.value)}
          onBlur={() => saveNow()}
        />
      </label>
      <p className="hd-save-status" role="status">
        {status.kind === "saving" && <span className="muted">{t("hd.r.saving")}</span>}
        {status.kind === "saved" && <span className="st-ok">{t("hd.r.saved")}</span>}
        {status.kind === "failed" && <span className="st-crit">{failureText(t, status)}</span>}
      </p>
    </div>
  );
}
