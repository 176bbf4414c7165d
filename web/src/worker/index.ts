// The page's worker client and store.

export * from "./constants";
export * from "./errors";
export * from "./job";
export * from "./store";
export * from "./types";
export { ShellTransport, getTransport, type WorkerListener, type WorkerTransport } from "./transport";
export { isInShell, shellBindings, type ShellBindings, type ShellEvent, type UnlistenFn } from "./shellBindings";
export { DEV_BRIDGE_BASE, devBindings } from "./devBridge";
export { PARAMS_BYTES_MAX, REQUEST_LINE_MAX, fitsOneLine, partsThatFit } from "./requestLine";
export { createRequestIdMaker, nextRequestId, type RequestIdMaker } from "./requestId";
export { WorkerEventHub, WorkerStateStore, type WorkerEventListener, type WorkerView } from "./liveStore";
export {
  WorkerContext,
  WorkerEventsContext,
  WorkerProvider,
  useLastWorkerEventOf,
  useWorker,
  useWorkerEvent,
  type WorkerContextValue,
  type WorkerProviderProps,
} from "./WorkerProvider";
