// When installing an update is refused: while a collection works or the
// analysis database is being built.

import { jobIsRunning, type WorkerState } from "../../worker";

export function updateBusy(state: Pick<WorkerState, "job" | "analysis">): boolean {
  return jobIsRunning(state.job) || state.analysis?.status === "building";
}
