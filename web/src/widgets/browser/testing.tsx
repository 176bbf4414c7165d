// Test helpers: renders a component inside a worker context whose state and
// `call` the test controls, in English and UTC.

import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { WorkerContext, initialWorkerState, type WorkerContextValue, type WorkerState } from "../../worker";

export type CallFn = (method: string, params?: Record<string, unknown>) => Promise<unknown>;

export function workerState(fields: Partial<WorkerState> = {}): WorkerState {
  return { ...initialWorkerState(), loaded: true, connection: "live", dataRoot: "/data/root", ...fields };
}

export function renderWithWorker(ui: ReactElement, fields: Partial<WorkerState> = {}, callImpl?: CallFn) {
  const call = vi.fn<CallFn>(callImpl ?? (async () => null));
  const reportError = vi.fn<WorkerContextValue["reportError"]>();
  let state = workerState(fields);
  const value = (): WorkerContextValue => ({
    state,
    call: call as WorkerContextValue["call"],
    updateSettings: async () => {},
    resync: () => {},
    restart: async () => {},
    error: null,
    clearError: () => {},
    reportError,
  });
  const wrap = (element: ReactElement) => (
    <I18nProvider locale="en" timeZone="UTC">
      <WorkerContext value={value()}>{element}</WorkerContext>
    </I18nProvider>
  );
  const view = render(wrap(ui));
  return {
    ...view,
    call,
    /** The failures handed to the frame's toast. */
    reportError,
    /** Renders again with some state fields changed, as a store update would. */
    update(changes: Partial<WorkerState>) {
      state = { ...state, ...changes };
      view.rerender(wrap(ui));
    },
    /** The methods called so far, in order. */
    methods(): string[] {
      return call.mock.calls.map(([method]) => method);
    },
  };
}

/** A promise whose settling the test decides. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => {
    resolve = done;
  });
  return { promise, resolve };
}
