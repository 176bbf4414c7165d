// Whether the page counts the analysis as being rebuilt: from the moment the
// worker accepts a rebuild until a new build time arrives, or until the
// worker has reported "building" and stopped doing so.

import type { AnalysisStatus } from "../../worker";

/** Where the rebuild dialog stands: closed, asking to confirm, or rebuilding. */
export type RebuildStep = "idle" | "confirm" | "busy";

export interface RebuildTracker {
  /** The analysis build time when the rebuild started, or null. */
  builtAt: string | null;
  /** The analysis has been reported "building" since. */
  sawBuilding: boolean;
}

function builtAtOf(analysis: AnalysisStatus | null | undefined): string | null {
  return typeof analysis?.built_at === "string" ? analysis.built_at : null;
}

/** A tracker that starts from the analysis as it is now. */
export function startTracker(analysis: AnalysisStatus | null | undefined): RebuildTracker {
  return { builtAt: builtAtOf(analysis), sawBuilding: analysis?.status === "building" };
}

export function isRebuilding(analysis: AnalysisStatus | null | undefined, tracker: RebuildTracker | null): boolean {
  if (analysis?.status === "building") return true;
  if (tracker === null || builtAtOf(analysis) !== tracker.builtAt) return false;
  return !tracker.sawBuilding;
}

/** The tracker after the analysis record changed: it notes "building"; null once no rebuild is counted. */
export function followTracker(
  analysis: AnalysisStatus | null | undefined,
  tracker: RebuildTracker | null,
): RebuildTracker | null {
  if (tracker === null) return null;
  const next = analysis?.status === "building" && !tracker.sawBuilding ? { ...tracker, sawBuilding: true } : tracker;
  return isRebuilding(analysis, next) || analysis?.status === "building" ? next : null;
}
