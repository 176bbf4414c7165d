// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell, type FakeShell } from "../../bindings/testing";
import { appBuildNumber } from "../../lib/buildNumber";
import { checkForUpdate, installUpdate, type UpdateOffer } from "./updater";

afterEach(() => {
  removeFakeShell();
});

type NativeEvent =
  { type: "Started"; contentLength: number | null } | { type: "Progress"; chunkLength: number } | { type: "Finished" };

/** A shell that offers `version` and plays `events` on the download's progress channel. */
function shellOffering(version: string, events: NativeEvent[], notes: string | null = null): FakeShell {
  const shell = installFakeShell();
  shell.answers["plugin:updater|check"] = { version, currentVersion: "2026.1028.3", date: null, notes, rawJson: {} };
  shell.answers["plugin:updater|download_and_install"] = (args: { onEvent: { id: number } }) => {
    for (const event of events) shell.deliver(args.onEvent.id, event);
    return null;
  };
  return shell;
}

const commands = (shell: FakeShell) => shell.invoke.mock.calls.map((call) => call[0]);

describe("checkForUpdate", () => {
  it("offers nothing outside the shell", async () => {
    expect(await checkForUpdate()).toBeNull();
  });

  it("offers nothing when the endpoint has nothing newer", async () => {
    installFakeShell();
    expect(await checkForUpdate()).toBeNull();
  });

  it("offers the manifest's version with its notes, or empty notes", async () => {
    shellOffering("2026.1029.1", [], "Faster imports");
    expect(await checkForUpdate()).toMatchObject({ version: "2026.1029.1", notes: "Faster imports" });
    shellOffering("2026.1029.1", []);
    expect(await checkForUpdate()).toMatchObject({ notes: "" });
  });

  it("passes a failed check on", async () => {
    const shell = installFakeShell();
    shell.answers["plugin:updater|check"] = () => Promise.reject("update endpoint unreachable");
    await expect(checkForUpdate()).rejects.toBe("update endpoint unreachable");
  });
});

describe("offer.install progress", () => {
  it.each<[string, NativeEvent[], Array<[number, number | null]>]>([
    [
      "with a content length",
      [
        { type: "Started", contentLength: 400 },
        { type: "Progress", chunkLength: 100 },
        { type: "Progress", chunkLength: 300 },
        { type: "Finished" },
      ],
      [
        [0, 400],
        [100, 400],
        [400, 400],
        [400, 400],
      ],
    ],
    [
      "without a content length",
      [{ type: "Started", contentLength: null }, { type: "Progress", chunkLength: 50 }, { type: "Finished" }],
      [
        [0, null],
        [50, null],
        [50, null],
      ],
    ],
  ])("%s", async (_name, events, expected) => {
    shellOffering("2026.1029.1", events);
    const offer = (await checkForUpdate())!;
    const seen: Array<[number, number | null]> = [];
    await offer.install((received, total) => seen.push([received, total]));
    expect(seen).toEqual(expected);
  });
});

describe("installUpdate", () => {
  function recorder(answer: () => Promise<unknown> = async () => null) {
    const calls: Array<{ method: string; params: Record<string, unknown> }> = [];
    const request = vi.fn(async (method: string, params: Record<string, unknown>) => {
      calls.push({ method, params });
      return answer();
    });
    return { calls, request };
  }

  it("reports percentages, records ok true, then stops the worker and relaunches", async () => {
    const shell = shellOffering("2026.1029.1", [
      { type: "Started", contentLength: 200 },
      { type: "Progress", chunkLength: 50 },
      { type: "Progress", chunkLength: 150 },
      { type: "Finished" },
    ]);
    const offer = (await checkForUpdate())!;
    const { calls, request } = recorder();
    const percents: Array<number | null> = [];
    const onRestarting = vi.fn(() => {
      // The record is in before the restart shows, and the worker still runs.
      expect(calls).toHaveLength(1);
      expect(commands(shell)).not.toContain("worker_stop");
    });
    await installUpdate(offer, (pct) => percents.push(pct), onRestarting, { request });
    expect(percents).toEqual([0, 25, 100, 100]);
    expect(calls).toEqual([
      {
        method: "telemetry.record",
        params: { name: "update_result", props: { from_build: appBuildNumber, to_build: "20261029001", ok: true } },
      },
    ]);
    expect(onRestarting).toHaveBeenCalledTimes(1);
    expect(commands(shell).slice(-2)).toEqual(["worker_stop", "plugin:process|restart"]);
  });

  it("shows no percentage through a download without a content length", async () => {
    shellOffering("2026.1029.1", [
      { type: "Started", contentLength: null },
      { type: "Progress", chunkLength: 10 },
      { type: "Progress", chunkLength: 10 },
      { type: "Finished" },
    ]);
    const percents: Array<number | null> = [];
    await installUpdate(
      (await checkForUpdate())!,
      (pct) => percents.push(pct),
      () => {},
      recorder(),
    );
    expect(percents).toEqual([null, null, null, null]);
  });

  it("goes on to the relaunch when the record fails", async () => {
    const shell = shellOffering("2026.1029.1", [{ type: "Finished" }]);
    const { request } = recorder(() => Promise.reject(new Error("worker gone")));
    const onRestarting = vi.fn();
    await installUpdate((await checkForUpdate())!, () => {}, onRestarting, { request });
    expect(onRestarting).toHaveBeenCalled();
    expect(commands(shell)).toContain("plugin:process|restart");
  });

  it("records ok false without waiting for the worker and fails with the installation's error", async () => {
    const shell = installFakeShell();
    const failing: UpdateOffer = {
      version: "v-next",
      notes: "",
      install: async (onProgress) => {
        onProgress(0, 100);
        throw "signature mismatch";
      },
      cancel: async () => false,
    };
    // The worker never answers the record.
    const { calls, request } = recorder(() => new Promise(() => {}));
    const onRestarting = vi.fn();
    await expect(installUpdate(failing, () => {}, onRestarting, { request })).rejects.toBe("signature mismatch");
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0]!.params).toEqual({
      name: "update_result",
      props: { from_build: appBuildNumber, to_build: "dev", ok: false },
    });
    expect(onRestarting).not.toHaveBeenCalled();
    expect(commands(shell)).not.toContain("worker_stop");
  });

  it("fails after restarting shows when the worker cannot be stopped, and does not relaunch", async () => {
    const shell = shellOffering("2026.1029.1", [{ type: "Finished" }]);
    shell.answers["worker_stop"] = () => Promise.reject("worker stop failed");
    const { calls, request } = recorder();
    const onRestarting = vi.fn();
    await expect(installUpdate((await checkForUpdate())!, () => {}, onRestarting, { request })).rejects.toBe(
      "worker stop failed",
    );
    expect(onRestarting).toHaveBeenCalled();
    expect(calls[0]!.params.props).toMatchObject({ ok: true });
    expect(commands(shell)).not.toContain("plugin:process|restart");
  });
});
