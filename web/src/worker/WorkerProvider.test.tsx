import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, renderHook } from "@testing-library/react";
import { StrictMode, type ReactNode } from "react";
import { WorkerError } from "./errors";
import type { WorkerListener, WorkerTransport } from "./transport";
import type { WorkerErrorRecord, WorkerEvent, WorkerMessage, WorkerSnapshot, WorkerState } from "./types";
import {
  WorkerProvider,
  useLastWorkerEventOf,
  useWorker,
  useWorkerEvent,
  type WorkerContextValue,
} from "./WorkerProvider";
import { settingsFixture, snapshot as snapshotFixture } from "./testing/fakeWorker";

interface Call {
  method: string;
  params: Record<string, unknown> | undefined;
  resolve: (value: unknown) => void;
  reject: (failure: unknown) => void;
}

class FakeTransport implements WorkerTransport {
  calls: Call[] = [];
  listeners = new Set<WorkerListener>();
  aliveAnswer = true;
  alive = vi.fn(async () => this.aliveAnswer);
  restart = vi.fn(async () => {});

  request<T>(method: string, params?: Record<string, unknown>): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      this.calls.push({ method, params, resolve: resolve as (value: unknown) => void, reject });
    });
  }

  subscribe(listener: WorkerListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  emit(msg: WorkerMessage) {
    for (const listener of this.listeners) listener(msg);
  }

  snapshotCalls(): Call[] {
    return this.calls.filter((c) => c.method === "app.snapshot");
  }

  lastSnapshotCall(): Call {
    const calls = this.snapshotCalls();
    return calls[calls.length - 1];
  }
}

const SETTINGS = settingsFixture();

function snapshot(seq = 5, overrides: Partial<WorkerSnapshot> = {}): WorkerSnapshot {
  return snapshotFixture({ seq, settings: SETTINGS, ...overrides });
}

const TIMEOUT: WorkerErrorRecord = {
  error_code: "TIMEOUT",
  message_key: "error.timeout",
  message_args: { method: "app.snapshot" },
};

function mount(transport: FakeTransport, strict = false, others: ReactNode = null) {
  const current: { value: WorkerContextValue | null; store: (() => WorkerState) | null } = {
    value: null,
    store: null,
  };
  function Probe() {
    current.value = useWorker();
    return null;
  }
  const tree = (
    <WorkerProvider
      transport={transport}
      onStore={(read) => {
        current.store = read;
      }}
    >
      <Probe />
      {others}
    </WorkerProvider>
  );
  render(strict ? <StrictMode>{tree}</StrictMode> : tree);
  return {
    get ctx(): WorkerContextValue {
      if (current.value === null) throw new Error("not rendered");
      return current.value;
    },
    /** The whole state of the store, `seq` and the last event with it. */
    get current(): WorkerState {
      if (current.store === null) throw new Error("not rendered");
      return current.store();
    },
  };
}

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/** Mounts and answers the first snapshot. */
async function mountLoaded(transport: FakeTransport, seq = 5, others: ReactNode = null) {
  const view = mount(transport, false, others);
  await settle();
  await act(async () => {
    transport.lastSnapshotCall().resolve(snapshot(seq));
  });
  return view;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(Date.UTC(2026, 0, 1));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("start", () => {
  it("asks for a snapshot once and probes whether the worker runs once", async () => {
    const transport = new FakeTransport();
    const view = mount(transport, true);
    await settle();
    expect(transport.snapshotCalls()).toHaveLength(1);
    expect(transport.alive).toHaveBeenCalledTimes(1);
    expect(view.ctx.state.connection).toBe("connecting");
  });

  it("shows a worker that is not running as exited at once", async () => {
    const transport = new FakeTransport();
    transport.aliveAnswer = false;
    const view = mount(transport);
    await settle();
    expect(view.ctx.state.connection).toBe("exited");
  });

  it("polls every 1.5 s until the first snapshot, never two at once", async () => {
    const transport = new FakeTransport();
    const view = mount(transport);
    await settle();
    // A failing snapshot shows its error each time; the poll goes on.
    await act(async () => transport.lastSnapshotCall().reject(new WorkerError(TIMEOUT)));
    expect(view.ctx.error).toEqual(TIMEOUT);
    await settle(1_499);
    expect(transport.snapshotCalls()).toHaveLength(1);
    await settle(1);
    expect(transport.snapshotCalls()).toHaveLength(2);
    // While that request is under way, the polls do not stack up.
    await settle(6_000);
    expect(transport.snapshotCalls()).toHaveLength(2);
    await act(async () => transport.lastSnapshotCall().resolve(snapshot(5)));
    expect(view.ctx.state).toMatchObject({ loaded: true, connection: "live" });
    expect(view.current.seq).toBe(5);
    await settle(10_000);
    expect(transport.snapshotCalls()).toHaveLength(2);
  });

  it("drops snapshot failures that are not worker errors", async () => {
    const transport = new FakeTransport();
    const view = mount(transport);
    await settle();
    await act(async () => transport.lastSnapshotCall().reject(new Error("listeners failed")));
    expect(view.ctx.error).toBeNull();
  });
});

describe("messages", () => {
  it("applies events in sequence and resyncs every 2 s after a gap until a snapshot comes", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport, 5);
    const base = transport.snapshotCalls().length;
    const event = {
      type: "event",
      seq: 6,
      event_code: "x",
      message_key: null,
      message_args: {},
      ts: "",
      severity: "info",
    } as const;
    act(() => transport.emit({ ...event }));
    expect(view.current.seq).toBe(6);
    act(() => transport.emit({ ...event, seq: 8 }));
    await settle();
    expect(view.current).toMatchObject({ seq: 6, needsResync: true });
    expect(transport.snapshotCalls()).toHaveLength(base + 1);
    await act(async () => transport.lastSnapshotCall().reject(new WorkerError(TIMEOUT)));
    await settle(2_000);
    expect(transport.snapshotCalls()).toHaveLength(base + 2);
    await act(async () => transport.lastSnapshotCall().resolve(snapshot(8)));
    expect(view.current).toMatchObject({ seq: 8, needsResync: false });
    await settle(6_000);
    expect(transport.snapshotCalls()).toHaveLength(base + 2);
  });

  it.each([
    ["after the first snapshot", true, 1],
    ["before the first snapshot", false, 0],
  ])("a heartbeat ahead of seq %s starts the 2 s poll: %s", async (_what, isLoaded, extra) => {
    const transport = new FakeTransport();
    const view = isLoaded ? await mountLoaded(transport, 5) : mount(transport);
    await settle();
    const base = transport.snapshotCalls().length;
    act(() => transport.emit({ type: "heartbeat", last_seq: 9 }));
    await settle();
    expect(view.ctx.state.needsResync).toBe(isLoaded);
    expect(transport.snapshotCalls()).toHaveLength(base + extra);
  });

  it("shows the worker's exit", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    act(() => transport.emit({ type: "worker_exit", code: 1 }));
    expect(view.ctx.state.connection).toBe("exited");
  });
});

describe("unresponsive worker", () => {
  it("is marked after more than 10 s without a heartbeat, event or snapshot", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    await settle(10_000);
    expect(view.ctx.state.connection).toBe("live");
    await settle(1_000);
    expect(view.ctx.state.connection).toBe("unresponsive");
    act(() => transport.emit({ type: "heartbeat", last_seq: 5 }));
    expect(view.ctx.state.connection).toBe("live");
  });

  it("counts heartbeats that leave the store unchanged as signs of life", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    const before = view.ctx.state;
    for (let i = 0; i < 4; i += 1) {
      await settle(5_000);
      act(() => transport.emit({ type: "heartbeat", last_seq: 5 }));
      expect(view.ctx.state).toBe(before);
    }
    expect(view.ctx.state.connection).toBe("live");
  });

  it("is never marked before the first snapshot", async () => {
    const transport = new FakeTransport();
    const view = mount(transport);
    act(() => transport.emit({ type: "heartbeat", last_seq: 0 }));
    await settle(30_000);
    expect(view.ctx.state.connection).toBe("live");
  });
});

describe("call", () => {
  it.each([
    ["a result", (c: Call) => c.resolve({ n: 1 }), { n: 1 }, null],
    ["a null result", (c: Call) => c.resolve(null), null, null],
    ["a worker failure", (c: Call) => c.reject(new WorkerError(TIMEOUT)), null, TIMEOUT],
    [
      "any other failure",
      (c: Call) => c.reject(new Error("boom")),
      null,
      { error_code: "BRIDGE", message_key: "error.bridge", message_args: {} },
    ],
  ])("answers %s", async (_what, settleCall, result, error) => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    let answer: unknown = "unset";
    await act(async () => {
      const pending = view.ctx.call("storage.usage", { a: 1 });
      const c = transport.calls[transport.calls.length - 1];
      expect([c.method, c.params]).toEqual(["storage.usage", { a: 1 }]);
      settleCall(c);
      answer = await pending;
    });
    expect(answer).toEqual(result);
    expect(view.ctx.error).toEqual(error);
  });
});

describe("error slot", () => {
  const OTHER: WorkerErrorRecord = { error_code: "X", message_key: "error.internal", message_args: {} };

  it("clears 6 s after a record arrives; a new record starts the time again", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    act(() => view.ctx.reportError(TIMEOUT));
    await settle(4_000);
    act(() => view.ctx.reportError(OTHER));
    await settle(5_999);
    expect(view.ctx.error).toEqual(OTHER);
    await settle(1);
    expect(view.ctx.error).toBeNull();
  });

  it("is emptied by clearError", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    act(() => view.ctx.reportError(OTHER));
    act(() => view.ctx.clearError());
    expect(view.ctx.error).toBeNull();
  });
});

describe("updateSettings", () => {
  it("shows the change at once and then the worker's record", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    let done: Promise<void> = Promise.resolve();
    act(() => {
      done = view.ctx.updateSettings({ theme: "dark" });
    });
    expect(view.ctx.state.settings?.theme).toBe("dark");
    const c = transport.calls[transport.calls.length - 1];
    expect([c.method, c.params]).toEqual(["settings.set", { patch: { theme: "dark" } }]);
    await act(async () => {
      c.resolve({ ...SETTINGS, theme: "dark", telemetry: true });
      await done;
    });
    expect(view.ctx.state.settings).toEqual({ ...SETTINGS, theme: "dark", telemetry: true });
  });

  it("keeps the optimistic value after a failure and shows the error", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    await act(async () => {
      const done = view.ctx.updateSettings({ language: "vi" });
      transport.calls[transport.calls.length - 1].reject(new WorkerError(TIMEOUT));
      await done;
    });
    expect(view.ctx.state.settings?.language).toBe("vi");
    expect(view.ctx.error).toEqual(TIMEOUT);
  });

  it("before the first snapshot sends the change but shows nothing until the answer", async () => {
    const transport = new FakeTransport();
    const view = mount(transport);
    await settle();
    let done: Promise<void> = Promise.resolve();
    act(() => {
      done = view.ctx.updateSettings({ onboarded: true });
    });
    expect(view.ctx.state.settings).toBeNull();
    await act(async () => {
      transport.calls.find((c) => c.method === "settings.set")!.resolve({ ...SETTINGS, onboarded: true });
      await done;
    });
    expect(view.ctx.state.settings?.onboarded).toBe(true);
  });
});

describe("resync and restart", () => {
  it("resync asks for a snapshot unless one is under way", async () => {
    const transport = new FakeTransport();
    const view = await mountLoaded(transport);
    const base = transport.snapshotCalls().length;
    act(() => view.ctx.resync());
    act(() => view.ctx.resync());
    expect(transport.snapshotCalls()).toHaveLength(base + 1);
  });

  it.each([
    ["a worker failure", new WorkerError(TIMEOUT), TIMEOUT],
    [
      "any other failure",
      "restart refused",
      { error_code: "BRIDGE", message_key: "error.bridge", message_args: { detail: "restart refused" } },
    ],
  ])("restart puts %s into the error slot", async (_what, failure, record) => {
    const transport = new FakeTransport();
    transport.restart.mockRejectedValue(failure);
    const view = await mountLoaded(transport);
    await act(async () => view.ctx.restart());
    expect(transport.restart).toHaveBeenCalledTimes(1);
    expect(view.ctx.error).toEqual(record);
  });
});

describe("events", () => {
  const progress = (seq: number): WorkerEvent => ({
    type: "event",
    seq,
    event_code: "backup_restore_progress",
    message_key: null,
    message_args: { done: seq, total: 100 },
    ts: "",
    severity: "info",
  });

  it("renders nothing that draws the state again for events that change only their count", async () => {
    const transport = new FakeTransport();
    let renders = 0;
    function Unrelated() {
      useWorker();
      renders += 1;
      return null;
    }
    const view = await mountLoaded(transport, 5, <Unrelated />);
    const before = renders;
    act(() => {
      for (let seq = 6; seq <= 55; seq += 1) transport.emit(progress(seq));
    });
    for (let seq = 56; seq <= 60; seq += 1) act(() => transport.emit(progress(seq)));
    expect(renders).toBe(before);
    expect(view.current.seq).toBe(60);
    // A change the views draw still reaches them.
    act(() => transport.emit({ ...progress(61), browser: { status: "open", since: null } }));
    expect(renders).toBe(before + 1);
  });

  it("hands every applied event to its listeners in order, and the last one of a code to its readers", async () => {
    const transport = new FakeTransport();
    const heard: number[] = [];
    let lastRenders = 0;
    function Listener() {
      useWorkerEvent((event) => heard.push(event.seq));
      return null;
    }
    function Last() {
      const last = useLastWorkerEventOf("retry_scheduled");
      lastRenders += 1;
      return <output>{last === null ? "none" : last.seq}</output>;
    }
    await mountLoaded(transport, 5, [<Listener key="l" />, <Last key="o" />]);
    const before = lastRenders;
    expect(document.querySelector("output")?.textContent).toBe("none");
    // Several in one task each reach the listener; one out of order or after a gap does not.
    act(() => {
      for (const seq of [6, 7, 7, 5, 8]) transport.emit(progress(seq));
    });
    act(() => transport.emit(progress(10)));
    expect(heard).toEqual([6, 7, 8]);
    // Events of other codes leave the reader as it was.
    expect(lastRenders).toBe(before);
    act(() => transport.emit({ ...progress(9), event_code: "retry_scheduled" }));
    expect(document.querySelector("output")?.textContent).toBe("9");
    act(() => transport.emit(progress(10)));
    expect(document.querySelector("output")?.textContent).toBe("none");
    expect(heard).toEqual([6, 7, 8, 9, 10]);
    expect(lastRenders).toBe(before + 2);
  });
});

describe("useWorker", () => {
  it("fails outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useWorker())).toThrow("useWorker outside WorkerProvider");
  });

  it("works inside it", () => {
    const transport = new FakeTransport();
    const wrapper = ({ children }: { children: ReactNode }) => (
      <WorkerProvider transport={transport}>{children}</WorkerProvider>
    );
    const { result } = renderHook(() => useWorker(), { wrapper });
    expect(result.current.state.loaded).toBe(false);
  });
});
