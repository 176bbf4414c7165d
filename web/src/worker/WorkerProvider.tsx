// The component at the top of the page that owns the worker transport and
// store, runs their timers and gives every view the worker context: the
// state views draw, and apart from it the events as they come.

import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useEffectEvent,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import { ERROR_TOAST_MS, RESYNC_POLL_MS, SNAPSHOT_POLL_MS, TICK_MS } from "./constants";
import { WorkerError, bridgeRecord, failureText } from "./errors";
import { WorkerEventHub, WorkerStateStore, type WorkerEventListener, type WorkerView } from "./liveStore";
import { getTransport, type WorkerTransport } from "./transport";
import type { SettingsRecord, WorkerErrorRecord, WorkerEvent, WorkerSnapshot, WorkerState } from "./types";
import { isObject } from "../lib/json";

export interface WorkerContextValue {
  /** What views draw; it changes with neither `seq` nor the last event (see `useWorkerEvent`). */
  state: WorkerView;
  /** The method's result, or null after any failure (which goes to the error slot). */
  call<T = unknown>(method: string, params?: Record<string, unknown>): Promise<T | null>;
  updateSettings(patch: Partial<SettingsRecord>): Promise<void>;
  /** Asks for a snapshot now; nothing while one is under way. */
  resync(): void;
  restart(): Promise<void>;
  /** The one error to show, or null. */
  error: WorkerErrorRecord | null;
  clearError(): void;
  reportError(record: WorkerErrorRecord): void;
}

export const WorkerContext = createContext<WorkerContextValue | null>(null);

/** The events the store applies; without a provider, none ever comes. */
export const WorkerEventsContext = createContext<WorkerEventHub>(new WorkerEventHub());

/**
 * Calls `listener` with each worker event the store applies while the
 * calling view is mounted, in order, without rendering it.
 */
export function useWorkerEvent(listener: WorkerEventListener): void {
  const hub = useContext(WorkerEventsContext);
  const onEvent = useEffectEvent(listener);
  useEffect(() => hub.subscribe((event) => onEvent(event)), [hub]);
}

/**
 * The last event the store applied when its code is `code`, else null: the
 * calling view renders again only when that answer changes.
 */
export function useLastWorkerEventOf(code: string): WorkerEvent | null {
  const hub = useContext(WorkerEventsContext);
  const read = useCallback(() => {
    const last = hub.last();
    return last !== null && last.event_code === code ? last : null;
  }, [hub, code]);
  return useSyncExternalStore(hub.subscribe, read);
}

export function useWorker(): WorkerContextValue {
  const context = useContext(WorkerContext);
  if (context === null) {
    throw new Error("useWorker outside WorkerProvider");
  }
  return context;
}

interface ErrorSlot {
  record: WorkerErrorRecord | null;
  /** Rises with every record put in, so an equal record starts its time again. */
  serial: number;
}

export interface WorkerProviderProps {
  children?: ReactNode;
  /** The transport to use; the page's own by default. */
  transport?: WorkerTransport;
  /** Reads the whole state of the store (tests). */
  onStore?: (current: () => WorkerState) => void;
}

export function WorkerProvider({ children, transport: given, onStore }: WorkerProviderProps) {
  const transport = useMemo(() => given ?? getTransport(), [given]);
  const [store] = useState(() => {
    const made = new WorkerStateStore();
    onStore?.(made.current);
    return made;
  });
  const { dispatch } = store;
  const state = useSyncExternalStore(store.subscribeView, store.view);
  const [slot, setSlot] = useState<ErrorSlot>({ record: null, serial: 0 });

  // Time of the last heartbeat, event or snapshot; kept outside the store so
  // that frequent heartbeats do not cause renders.
  const lastSignalAt = useRef(0);
  const snapshotUnderWay = useRef(false);
  const aliveProbed = useRef(false);

  const reportError = useCallback((record: WorkerErrorRecord) => {
    setSlot((previous) => ({ record, serial: previous.serial + 1 }));
  }, []);

  const clearError = useCallback(() => {
    setSlot((previous) => (previous.record === null ? previous : { record: null, serial: previous.serial }));
  }, []);

  const resync = useCallback(() => {
    if (snapshotUnderWay.current) return;
    snapshotUnderWay.current = true;
    transport
      .request<WorkerSnapshot>("app.snapshot")
      .then(
        (snap) => {
          const now = Date.now();
          lastSignalAt.current = now;
          dispatch({ type: "snapshot", snap, now });
        },
        (failure: unknown) => {
          if (failure instanceof WorkerError) reportError(failure.error);
        },
      )
      .finally(() => {
        snapshotUnderWay.current = false;
      });
  }, [transport, reportError, dispatch]);

  const call = useCallback(
    async <T,>(method: string, params?: Record<string, unknown>): Promise<T | null> => {
      try {
        const result = await transport.request<T>(method, params);
        return result === undefined ? null : result;
      } catch (failure) {
        reportError(failure instanceof WorkerError ? failure.error : bridgeRecord());
        return null;
      }
    },
    [transport, reportError],
  );

  const updateSettings = useCallback(
    async (patch: Partial<SettingsRecord>) => {
      dispatch({ type: "patch_settings", patch });
      const record = await call<SettingsRecord>("settings.set", { patch });
      if (isObject(record)) dispatch({ type: "settings", settings: record });
    },
    [call, dispatch],
  );

  const restart = useCallback(async () => {
    try {
      await transport.restart();
    } catch (failure) {
      reportError(failure instanceof WorkerError ? failure.error : bridgeRecord(failureText(failure)));
    }
  }, [transport, reportError]);

  // Every message of the worker, with its arrival time.
  useEffect(() => {
    return transport.subscribe((msg) => {
      const now = Date.now();
      const kind: unknown = (msg as { type?: unknown } | null)?.type;
      if (kind === "heartbeat" || kind === "event") {
        lastSignalAt.current = now;
      }
      dispatch({ type: "message", msg, now });
    });
  }, [transport, dispatch]);

  // The first snapshot, the liveness tick and the one probe of whether a worker runs.
  useEffect(() => {
    resync();
    const tick = setInterval(() => {
      dispatch({ type: "tick", now: Date.now(), lastSignalAt: lastSignalAt.current });
    }, TICK_MS);
    if (!aliveProbed.current) {
      aliveProbed.current = true;
      // A failure of the probe is left to the page's report of unhandled failures.
      void transport.alive().then((alive) => {
        if (!alive) dispatch({ type: "exited" });
      });
    }
    return () => clearInterval(tick);
  }, [transport, resync, dispatch]);

  // Until the first snapshot has arrived.
  useEffect(() => {
    if (state.loaded) return;
    const poll = setInterval(resync, SNAPSHOT_POLL_MS);
    return () => clearInterval(poll);
  }, [state.loaded, resync]);

  // While a resynchronisation is wanted.
  useEffect(() => {
    if (!state.needsResync) return;
    resync();
    const poll = setInterval(resync, RESYNC_POLL_MS);
    return () => clearInterval(poll);
  }, [state.needsResync, resync]);

  // An error stays shown for a while; a new one starts the time again.
  useEffect(() => {
    if (slot.record === null) return;
    const timer = setTimeout(clearError, ERROR_TOAST_MS);
    return () => clearTimeout(timer);
  }, [slot, clearError]);

  const value = useMemo<WorkerContextValue>(
    () => ({
      state,
      call,
      updateSettings,
      resync,
      restart,
      error: slot.record,
      clearError,
      reportError,
    }),
    [state, call, updateSettings, resync, restart, slot.record, clearError, reportError],
  );

  return (
    <WorkerContext.Provider value={value}>
      <WorkerEventsContext.Provider value={store.events}>{children}</WorkerEventsContext.Provider>
    </WorkerContext.Provider>
  );
}
