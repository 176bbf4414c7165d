// The colour label a note begins with, as PokerCraft shows it.

import { useI18n } from "../../i18n";
import { noteLabel, parseNoteLabel } from "./opponents";

export function NoteLabelBadge({ text }: { text: string | null | undefined }) {
  const { t } = useI18n();
  const parsed = parseNoteLabel(text);
  const entry = parsed === null ? null : noteLabel(parsed.label);
  if (parsed === null || entry === null) return null;
  const hint = t("pl.note.label_hint", { color: t(`pl.note.color.${entry.key}`) });
  return (
    <span className="note-label" title={hint}>
      <span className="note-swatch" style={{ background: entry.color }} aria-hidden="true" />
      <span className="note-label-name">
        {parsed.label.toUpperCase()}
        {parsed.tentative ? "?" : ""}
      </span>
      <span className="faint"> · {hint}</span>
    </span>
  );
}
