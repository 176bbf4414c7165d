// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell, waitUntil } from "./testing";

afterEach(() => {
  removeFakeShell();
  vi.unstubAllGlobals();
});

describe("event", () => {
  it("listens, delivers and unlistens", async () => {
    const shell = installFakeShell();
    const { listen } = await import("./event");
    const seen: unknown[] = [];
    const stop = await listen<number>("worker://exit", (e) => seen.push(e.payload));
    shell.emitEvent("worker://exit", 3);
    stop();
    await waitUntil(() =>
      expect(shell.invoke).toHaveBeenCalledWith("event|unlisten", { event: "worker://exit", eventId: 1 }),
    );
    shell.emitEvent("worker://exit", 4);
    expect(seen).toEqual([3]);
  });

  it("once stops after the first event", async () => {
    const shell = installFakeShell();
    const { once } = await import("./event");
    const seen: unknown[] = [];
    await once<string>("x", (e) => seen.push(e.payload));
    shell.emitEvent("x", "a");
    shell.emitEvent("x", "b");
    expect(seen).toEqual(["a"]);
  });

  it("emits and emits to a target", async () => {
    const shell = installFakeShell();
    const { emit, emitTo } = await import("./event");
    await emit("a", { n: 1 });
    await emitTo("main", "b", 2);
    expect(shell.invoke).toHaveBeenCalledWith("event|emit", { event: "a", payload: { n: 1 } });
    expect(shell.invoke).toHaveBeenCalledWith("event|emit_to", {
      target: { kind: "AnyLabel", label: "main" },
      event: "b",
      payload: 2,
    });
  });
});

describe("calls of the plugin modules", () => {
  const cases: { name: string; run: () => Promise<unknown>; cmd: string; args: Record<string, unknown> }[] = [
    {
      name: "path",
      run: async () => (await import("./path")).downloadDir(),
      cmd: "path|resolve_directory",
      args: { directory: "download" },
    },
    {
      name: "dialog",
      run: async () => (await import("./dialog")).open({ multiple: true }),
      cmd: "plugin:dialog|open",
      args: { options: { multiple: true } },
    },
    {
      name: "opener, one path",
      run: async () => (await import("./opener")).revealItemInDir("/a"),
      cmd: "plugin:opener|reveal_item_in_dir",
      args: { paths: ["/a"] },
    },
    {
      name: "opener, several",
      run: async () => (await import("./opener")).revealItemInDir(["/a", "/b"]),
      cmd: "plugin:opener|reveal_item_in_dir",
      args: { paths: ["/a", "/b"] },
    },
    {
      name: "process",
      run: async () => (await import("./process")).relaunch(),
      cmd: "plugin:process|restart",
      args: {},
    },
  ];
  it.each(cases)("$name", async ({ run, cmd, args }) => {
    const shell = installFakeShell();
    await run();
    expect(shell.invoke).toHaveBeenCalledWith(cmd, args);
  });
});

describe("webview drag and drop", () => {
  it("turns the four shell events into drag events", async () => {
    const shell = installFakeShell();
    const { getCurrentWebview } = await import("./webview");
    const seen: unknown[] = [];
    const webview = getCurrentWebview();
    expect(webview.label).toBe("main");
    const stop = await webview.onDragDropEvent((e) => seen.push(e));
    shell.emitEvent("shell://drag-enter", { paths: ["/a.zip"], position: { x: 1, y: 2 } });
    shell.emitEvent("shell://drag-over", { position: { x: 3, y: 4 } });
    shell.emitEvent("shell://drag-drop", { paths: ["/a.zip"], position: { x: 5, y: 6 } });
    shell.emitEvent("shell://drag-leave", { position: { x: 5, y: 6 } });
    stop();
    shell.emitEvent("shell://drag-over", { position: { x: 0, y: 0 } });
    expect(seen).toEqual([
      { type: "enter", paths: ["/a.zip"], position: { x: 1, y: 2 } },
      { type: "over", position: { x: 3, y: 4 } },
      { type: "drop", paths: ["/a.zip"], position: { x: 5, y: 6 } },
      { type: "leave", position: { x: 5, y: 6 } },
    ]);
  });
});

describe("notification", () => {
  it("asks the shell only while the web permission is undecided", async () => {
    const shell = installFakeShell();
    shell.answers["plugin:notification|is_permission_granted"] = true;
    const { isPermissionGranted } = await import("./notification");
    const web = { permission: "default" as NotificationPermission, requestPermission: vi.fn() };
    vi.stubGlobal("Notification", web);
    expect(await isPermissionGranted()).toBe(true);
    expect(shell.invoke).toHaveBeenCalledTimes(1);
    web.permission = "denied";
    expect(await isPermissionGranted()).toBe(false);
    web.permission = "granted";
    expect(await isPermissionGranted()).toBe(true);
    expect(shell.invoke).toHaveBeenCalledTimes(1);
  });

  it("requests and shows through the web interface", async () => {
    installFakeShell();
    const shown: unknown[] = [];
    class FakeNotification {
      static permission: NotificationPermission = "default";
      static requestPermission = vi.fn(async () => "granted" as NotificationPermission);
      constructor(title: string, options: NotificationOptions) {
        shown.push([title, options]);
      }
    }
    vi.stubGlobal("Notification", FakeNotification);
    const { requestPermission, sendNotification } = await import("./notification");
    expect(await requestPermission()).toBe("granted");
    sendNotification({ title: "Done", body: "All hands" });
    sendNotification("Only a title");
    expect(shown).toEqual([
      ["Done", { body: "All hands" }],
      ["Only a title", {}],
    ]);
  });
});

describe("updater", () => {
  it("answers null when nothing newer is offered", async () => {
    installFakeShell();
    const { check } = await import("./updater");
    expect(await check()).toBeNull();
  });

  it("offers an update that downloads and installs with progress", async () => {
    const shell = installFakeShell();
    shell.answers["plugin:updater|check"] = {
      version: "2026.1029.1",
      currentVersion: "2026.1028.3",
      date: "2026-10-29T09:00:00Z",
      notes: "Fixes",
      rawJson: { version: "2026.1029.1" },
    };
    shell.answers["plugin:updater|download_and_install"] = (args: { onEvent: { id: number } }) => {
      const id = args.onEvent.id;
      shell.deliver(id, { type: "Started", contentLength: null });
      shell.deliver(id, { type: "Progress", chunkLength: 10 });
      shell.deliver(id, { type: "Finished" });
      return null;
    };
    const { check } = await import("./updater");
    const update = await check();
    expect(update).toMatchObject({ version: "2026.1029.1", currentVersion: "2026.1028.3", notes: "Fixes" });
    const events: unknown[] = [];
    await update!.downloadAndInstall((e) => events.push(e));
    expect(events).toEqual([
      { event: "Started", data: {} },
      { event: "Progress", data: { chunkLength: 10 } },
      { event: "Finished" },
    ]);
    const args = shell.invoke.mock.calls.find((c) => c[0] === "plugin:updater|download_and_install")![1];
    expect(JSON.parse(JSON.stringify(args))).toEqual({ version: "2026.1029.1", onEvent: { __channel: 1 } });
  });
});
