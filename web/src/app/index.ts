// The app frame and the frame's derived values; the router and the view
// account (in navigation/) are offered here too.
export * from "../navigation";
export {
  activeStage,
  browserLabel,
  elapsedText,
  jobProgressPercent,
  jobStepText,
  statusChipState,
  type StatusChip,
} from "./status";
export { describeError, installUiErrorHandlers, reportUiError, type UiErrorCode } from "./report";
export { notifyDesktop, useDesktopNotifications } from "./notify";
export { App } from "./App";
export { Root } from "./Root";
export { PageErrorBoundary, CrashCard } from "./PageErrorBoundary";
