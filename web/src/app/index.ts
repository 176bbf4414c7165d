// The app frame: router, view account and the frame's derived values.
export * from "./routes";
export { go, navigate, navigateToItem, useHash, useRoute, useRouteParam, useRouteQuery, type Go } from "./router";
export {
  ALL_ACCOUNTS,
  VIEW_ACCOUNT_KEY,
  getViewAccount,
  setViewAccount,
  subscribeViewAccount,
  useViewAccount,
} from "./viewAccount";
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
