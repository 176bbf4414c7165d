// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { FcInternals } from "./internals";
import { Channel, Resource, addPluginListener, invoke, transformCallback } from "./core";

function fakeInternals() {
  const callbacks = new Map<number, (payload: unknown) => void>();
  let nextId = 41;
  const fake = {
    invoke: vi.fn<FcInternals["invoke"]>(async () => null),
    transformCallback: vi.fn<FcInternals["transformCallback"]>((cb) => {
      nextId += 1;
      callbacks.set(nextId, cb);
      return nextId;
    }),
    unregisterCallback: vi.fn<FcInternals["unregisterCallback"]>(),
    metadata: { currentWindow: { label: "main" }, currentWebview: { label: "main" } },
    /** Calls a registered callback the way the native side would. */
    deliver(id: number, payload: unknown) {
      callbacks.get(id)?.(payload);
    },
  };
  window.__FC_INTERNALS__ = fake;
  return fake;
}

afterEach(() => {
  delete window.__FC_INTERNALS__;
});

describe("outside the shell", () => {
  it("rejects invoke with an Error", async () => {
    await expect(invoke("request_accessibility")).rejects.toThrow(/shell is unavailable/);
  });

  it("cannot register callbacks or channels", () => {
    expect(() => transformCallback(() => {})).toThrow(/shell is unavailable/);
    expect(() => new Channel()).toThrow(/shell is unavailable/);
  });
});

describe("inside the shell", () => {
  it("forwards the name and arguments, defaulting to an empty object", async () => {
    const fc = fakeInternals();
    await invoke("event|listen", { event: "worker://event" });
    await invoke("request_accessibility");
    expect(fc.invoke.mock.calls).toEqual([
      ["event|listen", { event: "worker://event" }],
      ["request_accessibility", {}],
    ]);
  });

  it.each([true, "text", { nested: [1, 2] }, null])("resolves with the answer %j", async (answer) => {
    const fc = fakeInternals();
    fc.invoke.mockResolvedValueOnce(answer);
    await expect(invoke("x")).resolves.toEqual(answer);
  });

  it.each(["Command nope not found", { code: "OFFLINE", status: 0 }])(
    "rejects with the failure value %j as given",
    async (failure) => {
      const fc = fakeInternals();
      fc.invoke.mockRejectedValueOnce(failure);
      await expect(invoke("nope")).rejects.toEqual(failure);
    },
  );
});

describe("Channel", () => {
  it("serialises to its callback id and delivers messages to onmessage", () => {
    const fc = fakeInternals();
    const channel = new Channel<number>();
    expect(fc.transformCallback).toHaveBeenCalledWith(expect.any(Function), false);
    expect(JSON.stringify({ onProgress: channel })).toBe(`{"onProgress":{"__channel":${channel.id}}}`);

    const seen: number[] = [];
    channel.onmessage = (n) => seen.push(n);
    fc.deliver(channel.id, 1);
    fc.deliver(channel.id, 2);
    expect(seen).toEqual([1, 2]);
  });
});

describe("plugin listeners and resources", () => {
  it("registers and removes a plugin listener through its channel", async () => {
    const fc = fakeInternals();
    const got: unknown[] = [];
    const listener = await addPluginListener("updater", "progress", (p) => got.push(p));

    const [cmd, args] = fc.invoke.mock.calls[0]!;
    expect(cmd).toBe("plugin:updater|register_listener");
    expect(JSON.parse(JSON.stringify(args))).toEqual({
      event: "progress",
      handler: { __channel: listener.channelId },
    });
    fc.deliver(listener.channelId, { chunk: 10 });
    expect(got).toEqual([{ chunk: 10 }]);

    await listener.unregister();
    expect(fc.invoke).toHaveBeenLastCalledWith("plugin:updater|remove_listener", {
      event: "progress",
      channelId: listener.channelId,
    });
  });

  it("closes a resource by its id", async () => {
    const fc = fakeInternals();
    await new Resource(7).close();
    expect(fc.invoke).toHaveBeenCalledWith("resources|close", { rid: 7 });
  });
});
