import { act, render, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ReactNode } from "react";
import type { Route } from "../navigation/routes";
import {
  initialWorkerState,
  WorkerContext,
  WorkerEventHub,
  WorkerEventsContext,
  type WorkerContextValue,
  type WorkerEvent,
  type WorkerState,
} from "../worker";
import { settingsFixture } from "../worker/testing/fakeWorker";
import { SYNC_TICK_MS } from "./constants";
import { currentCloudSync, useCloudEngines, useCloudSync, type CloudEngineOptions } from "./useCloudEngines";
import { fakeCloud, settle } from "./testing/fakeCloud";

function workerState(fields: Partial<WorkerState> = {}): WorkerState {
  return { ...initialWorkerState(), loaded: true, settings: settingsFixture(), ...fields };
}

function context(state: WorkerState): WorkerContextValue {
  return {
    state,
    call: async () => null,
    updateSettings: async () => {},
    resync: () => {},
    restart: async () => {},
    error: null,
    clearError: () => {},
    reportError: () => {},
  };
}

function event(seq: number, code: string): WorkerEvent {
  return { type: "event", seq, event_code: code, message_key: null, message_args: {}, ts: "", severity: "info" };
}

function Engines({ route, loaded, options }: { route: Route; loaded: boolean; options: CloudEngineOptions }) {
  useCloudEngines(route, loaded, options);
  return null;
}

function setup(inShell = true) {
  const cloud = fakeCloud(inShell);
  const options: CloudEngineOptions = {
    inShell: () => inShell,
    api: cloud.api,
    workerApi: cloud.workerApi,
    appBuild: "20261201001",
  };
  const events = new WorkerEventHub();
  const view = (state: WorkerState, route: Route = "overview"): ReactNode => (
    <WorkerContext.Provider value={context(state)}>
      <WorkerEventsContext.Provider value={events}>
        <Engines route={route} loaded={state.loaded} options={options} />
      </WorkerEventsContext.Provider>
    </WorkerContext.Provider>
  );
  const emit = (seq: number, code: string) => act(() => events.emit(event(seq, code)));
  return { ...cloud, view, emit };
}

describe("useCloudEngines", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: Date.UTC(2026, 11, 1) });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("outside the shell starts no engine and calls neither the cloud nor the worker", async () => {
    const { view, shell, worker } = setup(false);
    render(view(workerState({ settings: settingsFixture({ telemetry: true }) })));
    await act(() => vi.advanceTimersByTimeAsync(10 * SYNC_TICK_MS));
    expect(currentCloudSync()).toBeNull();
    expect([...shell.calls, ...worker.calls]).toEqual([]);
  });

  it("ticks both engines at once and every 15 s while loaded, and stops them when the state is no longer loaded", async () => {
    const { view, shell, worker } = setup();
    const { rerender, unmount } = render(view(workerState()));
    await act(settle);
    expect(shell.count("cloud_me")).toBe(1);
    expect(worker.count("backup.prepare")).toBe(1);
    expect(shell.count("cloud_notes_requests")).toBe(1);
    expect(shell.count("cloud_ping")).toBe(0);
    expect(worker.count("cloud.identity")).toBe(1);
    const running = currentCloudSync();
    expect(running).not.toBeNull();

    act(() => running?.requestBackup());
    await act(() => vi.advanceTimersByTimeAsync(SYNC_TICK_MS));
    expect(worker.count("backup.prepare")).toBe(2);

    rerender(view(workerState({ loaded: false })));
    expect(currentCloudSync()).toBeNull();
    running?.requestBackup();
    await act(() => vi.advanceTimersByTimeAsync(10 * SYNC_TICK_MS));
    expect(worker.count("backup.prepare")).toBe(2);
    unmount();
  });

  it("with usage statistics on, pings with the language and records each screen opened", async () => {
    const { view, shell, worker } = setup();
    const state = workerState({ settings: settingsFixture({ telemetry: true, language: "vi" }) });
    const { rerender, unmount } = render(view(state, "players"));
    await act(settle);
    expect(shell.named("cloud_ping").map((c) => c.args)).toEqual([
      { installationId: "inst-1", appBuild: "20261201001", locale: "vi" },
    ]);
    rerender(view(state, "reports"));
    rerender(view(workerState(), "hands"));
    expect(worker.named("telemetry.record").map((c) => c.args)).toEqual([
      { name: "screen_opened", props: { screen: "opponents" } },
      { name: "screen_opened", props: { screen: "hero" } },
    ]);
    unmount();
  });

  it("makes a backup due on each new finished job or verified analysis", async () => {
    const { view, worker, emit } = setup();
    const { rerender, unmount } = render(view(workerState()));
    await act(settle);
    expect(worker.count("backup.prepare")).toBe(1);
    emit(4, "account_changed");
    await act(() => vi.advanceTimersByTimeAsync(SYNC_TICK_MS));
    expect(worker.count("backup.prepare")).toBe(1);
    emit(5, "job_finished");
    await act(() => vi.advanceTimersByTimeAsync(SYNC_TICK_MS));
    expect(worker.count("backup.prepare")).toBe(2);
    // A render with no new event makes nothing due.
    rerender(view(workerState()));
    await act(() => vi.advanceTimersByTimeAsync(SYNC_TICK_MS));
    expect(worker.count("backup.prepare")).toBe(2);
    unmount();
  });

  it("useCloudSync follows the running engine and its status", async () => {
    const { view } = setup();
    const status = renderHook(() => useCloudSync());
    expect(status.result.current.sync).toBeNull();
    expect(status.result.current.status.backupRunning).toBe(false);
    const { unmount } = render(view(workerState()));
    await act(settle);
    expect(status.result.current.sync).toBe(currentCloudSync());
    expect(status.result.current.status.backupAt).not.toBeNull();
    unmount();
    expect(status.result.current.sync).toBeNull();
  });
});
