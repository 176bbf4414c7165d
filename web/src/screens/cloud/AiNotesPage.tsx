// The AI-notes screen: which opponents need a note, the selection and
// sending of AI-note requests, and the list of requests.

import { useMemo, useState } from "react";
import { EmptyAnalysis, LoadingState, useNotesStatus } from "../../analysis";
import { PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import { StatStrip, useNumberFormat, workerTimeText, type StripItem } from "../../widgets";
import { AiRequestsCard, useAiNotesStat } from "./AiRequestsCard";
import "./ainotes.css";
import { EMPTY_NOTES_FILTER, passesNotesFilter, type NotesFilter, type NotesMode } from "./notesList";
import { NotesFilters } from "./NotesFilters";
import { NotesModes } from "./NotesModes";
import { NotesTable } from "./NotesTable";
import { usePercent } from "./percent";

export function AiNotesPage() {
  const { t, when } = useI18n();
  const format = useNumberFormat();
  const percent = usePercent();
  const status = useNotesStatus();
  const aiStat = useAiNotesStat();
  const [mode, setMode] = useState<NotesMode>("due");
  const [filter, setFilter] = useState<NotesFilter>(EMPTY_NOTES_FILTER);

  const noted = status?.noted;
  const notedRows = useMemo(() => (noted ?? []).filter((row) => passesNotesFilter(row, filter)), [noted, filter]);

  let content;
  if (status === null) content = <LoadingState />;
  else if (!status.analysis) content = <EmptyAnalysis />;
  else {
    const dueTell = status.due_tell ?? 0;
    const batch = status.last_batch ?? null;
    const stats: StripItem[] = [
      { label: t("notes.with_note"), value: format.int(status.with_note) },
      {
        label: t("notes.due_new"),
        value: format.int(status.due_new + dueTell),
        sub:
          dueTell !== 0
            ? t("notes.due_new_tells", { n: status.min_hands, tells: dueTell })
            : t("notes.due_new_h", { n: status.min_hands }),
        tone: status.due_new > 0 ? "neg" : undefined,
      },
      {
        label: t("notes.due_refresh"),
        value: format.int(status.due_refresh),
        sub: t("notes.due_refresh_h", { pct: percent(status.growth) }),
      },
      {
        label: t("notes.last_batch"),
        value: batch === null ? "—" : format.int(batch.notes),
        sub:
          batch === null
            ? t("notes.last_none")
            : t("notes.last_batch_v", { time: when(workerTimeText(batch.at)), count: batch.notes }),
      },
      aiStat,
    ];
    const due = status.due ?? [];
    content = (
      <>
        <StatStrip items={stats} />
        <NotesModes
          mode={mode}
          due={status.due_total ?? due.length}
          noted={status.noted_total ?? (noted ?? []).length}
          onMode={setMode}
        />
        {mode === "due" ? (
          <NotesTable key="due" rows={due} mode="due" />
        ) : (
          <NotesTable
            key="noted"
            rows={notedRows}
            mode="noted"
            filters={<NotesFilters filter={filter} matched={notedRows.length} onChange={setFilter} />}
          />
        )}
      </>
    );
  }

  return (
    <div className="notes-page">
      <PageHeader title={t("notes.title")} subtitle={t("notes.subtitle")} />
      {content}
      <AiRequestsCard />
    </div>
  );
}
