import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { WorkerError } from "./errors";
import { createRequestIdMaker } from "./requestId";
import { fakeShell, flush } from "./testing/fakeShell";
import { ShellTransport } from "./transport";
import type { WorkerMessage } from "./types";

const NEW_YEAR_2026 = Date.UTC(2026, 0, 1);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NEW_YEAR_2026);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A settled view of a promise, readable without awaiting it. */
function track<T>(promise: Promise<T>) {
  const seen: { value?: T; error?: unknown; settled: boolean } = { settled: false };
  promise.then(
    (value) => Object.assign(seen, { value, settled: true }),
    (error: unknown) => Object.assign(seen, { error, settled: true }),
  );
  return seen;
}

async function started() {
  const shell = fakeShell();
  const transport = new ShellTransport(shell.bindings, createRequestIdMaker());
  await flush();
  return { shell, transport };
}

describe("request ids", () => {
  it("are r, the time in base 36 and a base-36 counter", () => {
    const next = createRequestIdMaker(() => NEW_YEAR_2026);
    const ids = Array.from({ length: 37 }, () => next());
    expect(ids[0]).toBe("rmjuohs000");
    expect(ids[1]).toBe("rmjuohs001");
    expect(ids[35]).toBe("rmjuohs00z");
    expect(ids[36]).toBe("rmjuohs0010");
    expect(new Set(ids).size).toBe(37);
  });

  it("grows by one character each time the counter passes a power of 36", () => {
    const next = createRequestIdMaker(() => NEW_YEAR_2026);
    const lengths = new Map<number, number>();
    for (let i = 0; i <= 36 * 36; i += 1) lengths.set(i, next().length);
    expect(lengths.get(0)).toBe(10);
    expect(lengths.get(35)).toBe(10);
    expect(lengths.get(36)).toBe(11);
    expect(lengths.get(36 * 36 - 1)).toBe(11);
    expect(lengths.get(36 * 36)).toBe(12);
  });

  it("are made by the transport for each request", async () => {
    const { shell, transport } = await started();
    void transport.request("app.snapshot").catch(() => {});
    void transport.request("app.snapshot").catch(() => {});
    await flush();
    expect(shell.sent().map((r) => r.id)).toEqual(["rmjuohs000", "rmjuohs001"]);
  });
});

describe("request lines", () => {
  it("holds v, id, method and params in that order, params defaulting to {}", async () => {
    const { shell, transport } = await started();
    void transport.request("app.snapshot").catch(() => {});
    void transport.request("settings.set", { patch: { theme: "dark" } }).catch(() => {});
    await flush();
    expect(shell.lines).toEqual([
      '{"v":1,"id":"rmjuohs000","method":"app.snapshot","params":{}}',
      '{"v":1,"id":"rmjuohs001","method":"settings.set","params":{"patch":{"theme":"dark"}}}',
    ]);
    expect(shell.invoke).toHaveBeenCalledWith("worker_request", { line: shell.lines[0] });
  });

  it("waits until both listeners are registered, message first", async () => {
    const gates: Array<() => void> = [];
    const shell = fakeShell({
      listen: () => new Promise<void>((resolve) => gates.push(resolve)),
    });
    const transport = new ShellTransport(shell.bindings, createRequestIdMaker());
    const answer = track(transport.request("app.snapshot"));
    await flush();
    expect(shell.listen.mock.calls.map((c) => c[0])).toEqual(["worker://message"]);
    gates[0]();
    await flush();
    expect(shell.listen.mock.calls.map((c) => c[0])).toEqual(["worker://message", "worker://exit"]);
    expect(shell.lines).toEqual([]);
    gates[1]();
    await flush();
    expect(shell.lines).toHaveLength(1);
    shell.respond(shell.last().id, { seq: 1 });
    await flush();
    expect(answer.value).toEqual({ seq: 1 });
  });

  it("fails every request with the failure of the listener registration", async () => {
    const shell = fakeShell({ listen: () => Promise.reject("event|listen refused") });
    const transport = new ShellTransport(shell.bindings, createRequestIdMaker());
    await expect(transport.request("app.snapshot")).rejects.toBe("event|listen refused");
    expect(shell.lines).toEqual([]);
  });
});

describe("responses", () => {
  it("settle the pending request with the result, or a WorkerError carrying the record", async () => {
    const { shell, transport } = await started();
    const good = track(transport.request("app.snapshot"));
    const bad = track(transport.request("settings.set", { patch: {} }));
    await flush();
    const [first, second] = shell.sent();
    const record = { error_code: "BAD_SETTING", message_key: "error.bad_setting", message_args: { field: "x" } };
    // Answers settle in the order they arrive.
    shell.fail(second.id, record);
    shell.respond(first.id, { seq: 4 });
    await flush();
    expect(good.value).toEqual({ seq: 4 });
    expect(bad.error).toBeInstanceOf(WorkerError);
    expect((bad.error as WorkerError).error).toEqual(record);
    expect((bad.error as WorkerError).message).toBe("BAD_SETTING");
    expect(transport.pendingCount).toBe(0);
  });

  it("resolves null for an ok response without a result", async () => {
    const { shell, transport } = await started();
    const answer = track(transport.request("collect.pause"));
    await flush();
    shell.message({ type: "response", id: shell.last().id, ok: true });
    await flush();
    expect(answer).toEqual({ value: null, settled: true });
  });

  it("never hands a response with an id to the listeners, pending or not", async () => {
    const { shell, transport } = await started();
    const heard = vi.fn();
    transport.subscribe(heard);
    void transport.request("app.snapshot");
    await flush();
    shell.respond(shell.last().id, {});
    shell.respond("r-unknown", {});
    await flush();
    expect(heard).not.toHaveBeenCalled();
  });
});

describe("time limits", () => {
  it.each([
    ["app.snapshot", 15_000],
    ["settings.set", 15_000],
    ["collect.pause", 15_000],
    ["analysis.get", 300_000],
    ["analysis.post", 60_000],
    ["collect.results", 60_000],
    ["collect.preview", 120_000],
    ["collect.start", 120_000],
    ["zip.import", 120_000],
    ["notes.status", 120_000],
    ["toString", 15_000],
  ])("%s fails with TIMEOUT after %i ms", async (method, limit) => {
    const { transport } = await started();
    const answer = track(transport.request(method));
    await flush();
    await vi.advanceTimersByTimeAsync(limit - 1);
    expect(answer.settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(answer.error).toBeInstanceOf(WorkerError);
    expect((answer.error as WorkerError).error).toEqual({
      error_code: "TIMEOUT",
      message_key: "error.timeout",
      message_args: { method },
    });
    expect(transport.pendingCount).toBe(0);
  });

  it("drops a response that comes after the time limit", async () => {
    const { shell, transport } = await started();
    const heard = vi.fn();
    transport.subscribe(heard);
    const answer = track(transport.request("app.snapshot"));
    await flush();
    await vi.advanceTimersByTimeAsync(15_000);
    shell.respond(shell.last().id, { seq: 9 });
    await flush();
    expect((answer.error as WorkerError).error.error_code).toBe("TIMEOUT");
    expect(heard).not.toHaveBeenCalled();
  });
});

describe("bridge failures", () => {
  it.each([
    ["a message text", "worker is not running", "worker is not running"],
    ["an Error", new Error("shell gone"), "shell gone"],
    ["an object", { code: 5 }, '{"code":5}'],
  ])("turn %s from worker_request into BRIDGE", async (_what, failure, detail) => {
    const shell = fakeShell({ request: () => Promise.reject(failure) });
    const transport = new ShellTransport(shell.bindings, createRequestIdMaker());
    const error = await transport.request("app.snapshot").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(WorkerError);
    expect((error as WorkerError).error).toEqual({
      error_code: "BRIDGE",
      message_key: "error.bridge",
      message_args: { detail },
    });
    expect(transport.pendingCount).toBe(0);
    // The stopped timer does not fire later.
    await vi.advanceTimersByTimeAsync(20_000);
  });

  it("restart fails with BRIDGE and the command's text", async () => {
    const shell = fakeShell();
    shell.invoke.mockImplementation(async (cmd: string) => {
      if (cmd === "worker_restart") throw "no python3 found (set TFD_PYTHON)";
      return null;
    });
    const transport = new ShellTransport(shell.bindings, createRequestIdMaker());
    const error = await transport.restart().catch((e: unknown) => e);
    expect((error as WorkerError).error).toEqual({
      error_code: "BRIDGE",
      message_key: "error.bridge",
      message_args: { detail: "no python3 found (set TFD_PYTHON)" },
    });
  });

  it.each([
    [true, true],
    [false, false],
    [null, false],
  ])("alive answers %s as %s", async (answer, alive) => {
    const shell = fakeShell();
    shell.invoke.mockResolvedValue(answer);
    const transport = new ShellTransport(shell.bindings, createRequestIdMaker());
    expect(await transport.alive()).toBe(alive);
    expect(shell.invoke).toHaveBeenCalledWith("worker_alive");
  });
});

describe("worker exit", () => {
  it("fails every pending request with WORKER_EXITED, then tells the listeners", async () => {
    const { shell, transport } = await started();
    const order: string[] = [];
    const a = track(transport.request("app.snapshot"));
    const b = track(transport.request("analysis.get", { route: "overview" }));
    await flush();
    transport.subscribe((msg) => order.push(`${msg.type}:${transport.pendingCount}`));
    shell.exit(3);
    await flush();
    for (const answer of [a, b]) {
      expect((answer.error as WorkerError).error).toEqual({
        error_code: "WORKER_EXITED",
        message_key: "error.worker_exited",
        message_args: {},
      });
    }
    expect(order).toEqual(["worker_exit:0"]);
    // A request made after the exit waits for its own answer.
    const c = track(transport.request("app.snapshot"));
    await flush();
    shell.respond(shell.last().id, 1);
    await flush();
    expect(c.value).toBe(1);
  });

  it.each([
    [3, 3],
    [null, null],
  ])("passes exit code %s on as %s", async (payload, code) => {
    const { shell, transport } = await started();
    const heard: WorkerMessage[] = [];
    transport.subscribe((msg) => heard.push(msg));
    shell.exit(payload);
    expect(heard).toEqual([{ type: "worker_exit", code }]);
  });
});

describe("other lines", () => {
  it("hands every parsed value that is not a response with an id to the listeners, dropping only what does not parse", async () => {
    const { shell, transport } = await started();
    const heard: unknown[] = [];
    const stop = transport.subscribe((msg) => heard.push(msg));
    const event = { type: "event", seq: 1, event_code: "x" };
    for (const line of [
      "not json",
      '{"type":',
      "",
      "42",
      "null",
      "[1,2]",
      '"text"',
      JSON.stringify({ type: "heartbeat", last_seq: 4 }),
      JSON.stringify(event),
      JSON.stringify({ type: "mystery" }),
      JSON.stringify({ type: "response", ok: true }),
      JSON.stringify({ type: "response", id: "", ok: true }),
    ]) {
      expect(() => shell.line(line)).not.toThrow();
    }
    expect(heard).toEqual([
      42,
      null,
      [1, 2],
      "text",
      { type: "heartbeat", last_seq: 4 },
      event,
      { type: "mystery" },
      { type: "response", ok: true },
      { type: "response", id: "", ok: true },
    ]);
    stop();
    shell.message({ type: "heartbeat", last_seq: 5 });
    expect(heard).toHaveLength(9);
  });

  it("does not take a worker line of type worker_exit for the worker's end", async () => {
    const { shell, transport } = await started();
    const heard: unknown[] = [];
    transport.subscribe((msg) => heard.push(msg));
    const answer = track(transport.request("app.snapshot"));
    await flush();
    shell.message({ type: "worker_exit", code: 0 });
    await flush();
    expect(answer.settled).toBe(false);
    expect(heard).toEqual([{ type: "worker_exit", code: 0 }]);
    shell.respond(shell.last().id, { seq: 2 });
    await flush();
    expect(answer.value).toEqual({ seq: 2 });
  });

  it("keeps telling the other listeners when one throws", async () => {
    const later = vi.spyOn(globalThis, "queueMicrotask").mockImplementation(() => {});
    const { shell, transport } = await started();
    const heard = vi.fn();
    transport.subscribe(() => {
      throw new Error("view bug");
    });
    transport.subscribe(heard);
    expect(() => shell.message({ type: "heartbeat", last_seq: 1 })).not.toThrow();
    expect(heard).toHaveBeenCalledTimes(1);
    expect(later).toHaveBeenCalledTimes(1);
  });
});
