import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { devBindings } from "./devBridge";
import { WorkerError } from "./errors";
import { createRequestIdMaker } from "./requestId";
import { flush } from "./testing/fakeShell";
import { ShellTransport } from "./transport";
import type { WorkerMessage } from "./types";

class FakeEventSource extends EventTarget {
  static readonly CONNECTING = 0;
  static readonly OPEN = 1;
  static readonly CLOSED = 2;
  static made: FakeEventSource[] = [];
  readyState = FakeEventSource.CONNECTING;
  readonly url: string;

  constructor(url: string) {
    super();
    this.url = url;
    FakeEventSource.made.push(this);
  }

  open() {
    this.readyState = FakeEventSource.OPEN;
    this.dispatchEvent(new Event("open"));
  }

  send(event: string, data: string) {
    this.dispatchEvent(new MessageEvent(event, { data }));
  }
}

const fetchMock = vi.fn<typeof fetch>();

beforeEach(() => {
  FakeEventSource.made = [];
  fetchMock.mockReset();
  vi.stubGlobal("EventSource", FakeEventSource);
  vi.stubGlobal("fetch", fetchMock);
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("development bridge", () => {
  it("posts request lines and hands the events' lines to the transport", async () => {
    fetchMock.mockResolvedValue(new Response("null", { status: 200 }));
    const transport = new ShellTransport(
      devBindings("/bridge"),
      createRequestIdMaker(() => 0),
    );
    const heard: WorkerMessage[] = [];
    transport.subscribe((msg) => heard.push(msg));
    const answer = transport.request("app.snapshot");
    await flush();
    // One stream serves both events; nothing is sent before it is open.
    expect(FakeEventSource.made.map((es) => es.url)).toEqual(["/bridge/events"]);
    expect(fetchMock).not.toHaveBeenCalled();
    const es = FakeEventSource.made[0];
    es.open();
    await flush();
    expect(fetchMock).toHaveBeenCalledTimes(1);
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toBe("/bridge/request");
    expect(init?.method).toBe("POST");
    const line = JSON.parse(String(init?.body)).line as string;
    expect(JSON.parse(line)).toEqual({ v: 1, id: "r00", method: "app.snapshot", params: {} });

    es.send("worker://message", JSON.stringify(JSON.stringify({ type: "heartbeat", last_seq: 2 })));
    es.send("worker://message", "not json");
    es.send("worker://message", JSON.stringify(JSON.stringify({ type: "response", id: "r00", ok: true, result: 7 })));
    expect(await answer).toBe(7);
    es.send("worker://exit", "3");
    expect(heard).toEqual([
      { type: "heartbeat", last_seq: 2 },
      { type: "worker_exit", code: 3 },
    ]);
  });

  it("turns a refused post into BRIDGE with the server's text", async () => {
    fetchMock.mockResolvedValue(new Response("worker is not running", { status: 409 }));
    const transport = new ShellTransport(
      devBindings(),
      createRequestIdMaker(() => 0),
    );
    const answer = transport.request("app.snapshot").catch((e: unknown) => e);
    await flush();
    FakeEventSource.made[0].open();
    const error = await answer;
    expect((error as WorkerError).error.message_args).toEqual({ detail: "worker is not running" });
  });

  it("counts the worker as alive and restarts it by a post", async () => {
    fetchMock.mockResolvedValue(new Response("null", { status: 200 }));
    const bindings = devBindings();
    expect(await bindings.invoke("worker_alive")).toBe(true);
    await bindings.invoke("worker_restart");
    expect(fetchMock.mock.calls[0][0]).toBe("/bridge/restart");
    await expect(bindings.invoke("request_accessibility")).rejects.toMatch(/not available/);
  });
});
