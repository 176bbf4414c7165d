// The short note meant for PokerCraft, with its label and a copy button.

import { Check, Copy } from "lucide-react";
import { useEffect, useState } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { textLength } from "../../lib";
import { NoteLabelBadge } from "../../widgets/opponents";
import { COPY_CONFIRM_MS, SHORT_NOTE_GUIDE } from "./noteRules";

export function ShortNote({ text }: { text: string }) {
  const { t } = useI18n();
  const [copy, setCopy] = useState<"copied" | "failed" | null>(null);
  useEffect(() => {
    if (copy === null) return;
    const timer = window.setTimeout(() => setCopy(null), COPY_CONFIRM_MS);
    return () => window.clearTimeout(timer);
  }, [copy]);
  if (text === "") return <p className="muted pl-short-none">{t("pl.note.short_none")}</p>;
  const length = textLength(text);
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
        <span className={classNames("num pl-chars", length > SHORT_NOTE_GUIDE && "is-over")}>
          {t("pl.note.chars", { n: length, max: SHORT_NOTE_GUIDE })}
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
