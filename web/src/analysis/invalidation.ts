// Keeps the analysis cache true to the worker's database: it is cleared on
// the events that change the database and when the analysis status or its
// build time changes.

import { useEffect, useRef } from "react";
import { useWorker, useWorkerEvent, type AnalysisStatus } from "../worker";
import { clearAnalysisCache } from "./versions";

export const CLEARING_EVENT_CODES: readonly string[] = ["analysis_verified", "analysis_unverified", "notes_imported"];

/** "status|built_at" of the store's analysis record; null while there is none. */
export function analysisStatusText(analysis: AnalysisStatus | null): string | null {
  if (analysis === null) return null;
  return `${analysis.status ?? ""}|${analysis.built_at ?? ""}`;
}

/** Placed once, in the frame. */
export function useAnalysisInvalidation(): void {
  const { state } = useWorker();
  useWorkerEvent((event) => {
    if (CLEARING_EVENT_CODES.includes(event.event_code)) clearAnalysisCache();
  });

  const statusText = analysisStatusText(state.analysis);
  const seenStatus = useRef<string | null>(null);
  useEffect(() => {
    if (statusText === null) return;
    if (seenStatus.current !== null && seenStatus.current !== statusText) clearAnalysisCache();
    seenStatus.current = statusText;
  }, [statusText]);
}
