// When installing an update is refused: while a collection works or the
// analysis database is being built.

import { jobIsRunning, type WorkerState } from "../../worker";

type BusyState = Pick<WorkerState, "job" | "analysis"> & Partial<Pick<WorkerState, "analysisBuilding">>;

/**
 * A running job, an analysis whose status is "building", or a build the
 * worker has announced (its event comes before any snapshot says "building").
 */
export function updateBusy(state: BusyState): boolean {
  return jobIsRunning(state.job) || state.analysis?.status === "building" || (state.analysisBuilding ?? null) !== null;
}
