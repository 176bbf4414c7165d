// The self-update pieces the update prompt and the settings screen share.

export { appBuildNumber, readBuildNumber } from "../../lib/buildNumber";
export { updateBusy } from "./busy";
export { ReleaseNotes } from "./ReleaseNotes";
export { UpdateProgressLine } from "./UpdateProgressLine";
export { useUpdateInstall, type UpdateInstall } from "./useUpdateInstall";
export { progressPercent } from "./progress";
export {
  CONTROL_START,
  PROMPT_START,
  controlReducer,
  promptReducer,
  type UpdateAction,
  type UpdateView,
} from "./state";
export { UpdateControl } from "./UpdateControl";
export {
  checkForUpdate,
  installUpdate,
  stopWorkerAndRelaunch,
  type InstallSteps,
  type ProgressListener,
  type UpdateOffer,
  type WorkerRequest,
} from "./updater";
export { buildDate, normalizeVersion, targetBuildNumber } from "./version";
