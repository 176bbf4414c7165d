// A row of the AI-notes table: the opponent, his hands, his note's label and
// why he is due a note.

import type { NotesStatusRow } from "../../analysis";
import { useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { RowLink, rowClick, useNumberFormat } from "../../widgets";
import { noteGrowth, noteLabel } from "../../widgets/opponents";
import { writtenDay } from "./notesList";
import { usePercent } from "./percent";

export interface NotesRowProps {
  row: NotesStatusRow;
  checked: boolean;
  onToggle: () => void;
}

export function NotesRow({ row, checked, onToggle }: NotesRowProps) {
  const { t, day } = useI18n();
  const format = useNumberFormat();
  const href = itemHref("players", String(row.player_id));
  return (
    <tr {...rowClick(href)}>
      <td className="notes-check" onClick={(event) => event.stopPropagation()}>
        <input
          type="checkbox"
          checked={checked}
          aria-label={t("ai.select", { nick: row.nickname })}
          onChange={onToggle}
        />
      </td>
      <td>
        <RowLink href={href} label={t("notes.open_profile", { nick: row.nickname })}>
          <strong>{row.nickname}</strong>
        </RowLink>
      </td>
      <td className="muted">{row.brand}</td>
      <td className="r num">{format.int(row.hands)}</td>
      <td className="r num">{format.int(row.note_hands)}</td>
      <td className="num">{day(writtenDay(row))}</td>
      <td>
        <NoteReason row={row} />
      </td>
    </tr>
  );
}

function NoteReason({ row }: { row: NotesStatusRow }) {
  const { t } = useI18n();
  const percent = usePercent();
  if (row.reason === "noted") {
    const entry = noteLabel(row.label);
    if (entry === null) return <span className="pill">{t("notes.f.label_none")}</span>;
    return (
      <span className="note-label">
        <span className="note-swatch" style={{ background: entry.color }} aria-hidden="true" />
        <span className="note-label-name">{entry.label.toUpperCase()}</span>
      </span>
    );
  }
  if (row.reason === "tell") {
    return (
      <span className="pill accent" title={row.cue ?? undefined}>
        {t("notes.reason.tell", { cue: row.cue ?? "" })}
      </span>
    );
  }
  const growth = noteGrowth(row);
  return row.reason === "new" || growth === null ? (
    <span className="pill ai">{t("notes.reason.new")}</span>
  ) : (
    <span className="pill">{t("notes.reason.refresh", { pct: percent(growth) })}</span>
  );
}
