// Test harness of the cloud views: a worker context the test controls, the
// cloud commands and worker methods faked, and optionally the sync engines
// running over the same fakes.

import { act } from "@testing-library/react";
import type { ReactNode } from "react";
import { useCloudEngines } from "../../cloud";
import { fakeCloud } from "../../cloud/testing/fakeCloud";
import { I18nProvider } from "../../i18n";
import { manualTimer } from "../../lib/testing/manualTimer";
import {
  initialWorkerState,
  WorkerContext,
  WorkerEventHub,
  WorkerEventsContext,
  type WorkerEvent,
  type WorkerState,
} from "../../worker";
import { settingsFixture } from "../../worker/testing/fakeWorker";
import { CloudServicesProvider } from "./services";

function Engines({ options }: { options: Parameters<typeof useCloudEngines>[2] }) {
  useCloudEngines("settings", true, options);
  return null;
}

export function workerEvent(seq: number, event_code: string, message_args: Record<string, unknown> = {}): WorkerEvent {
  return {
    type: "event",
    seq,
    event_code,
    message_key: null,
    message_args: message_args as never,
    ts: "",
    severity: "info",
  };
}

export function cloudHarness({ inShell = true, engines = false, locale = "en" as "en" | "vi" } = {}) {
  const cloud = fakeCloud(inShell);
  // Time passes for the progress lines only when the test moves this clock.
  const clock = manualTimer();
  const services = { api: cloud.api, workerApi: cloud.workerApi, inShell, sleep: async () => {}, paceTimer: clock };
  const updates: unknown[] = [];
  /** Answers of the store's `call`, by method. */
  const answers: Record<string, unknown> = {};
  const engineOptions = { inShell: () => inShell, api: cloud.api, workerApi: cloud.workerApi, sleep: services.sleep };
  const events = new WorkerEventHub();
  /** The worker's event, applied by the store. */
  const emit = (event: WorkerEvent) => act(() => events.emit(event));

  const view = (ui: ReactNode, fields: Partial<WorkerState> = {}): ReactNode => {
    const state: WorkerState = { ...initialWorkerState(), loaded: true, settings: settingsFixture(), ...fields };
    const context = {
      state,
      call: async <T,>(method: string) => (answers[method] ?? null) as T | null,
      updateSettings: async (patch: unknown) => {
        updates.push(patch);
      },
      resync: () => {},
      restart: async () => {},
      error: null,
      clearError: () => {},
      reportError: () => {},
    };
    return (
      <WorkerContext.Provider value={context}>
        <WorkerEventsContext.Provider value={events}>
          <I18nProvider locale={locale} timeZone="UTC">
            <CloudServicesProvider value={services}>
              {engines && <Engines options={engineOptions} />}
              {ui}
            </CloudServicesProvider>
          </I18nProvider>
        </WorkerEventsContext.Provider>
      </WorkerContext.Provider>
    );
  };
  return { ...cloud, services, clock, updates, answers, view, emit };
}
