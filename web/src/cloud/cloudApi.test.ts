import { describe, expect, it } from "vitest";
import { WorkerError } from "../worker";
import { toCloudError } from "./errors";
import { cloudFailure, fakeCloud } from "./testing/fakeCloud";

describe("toCloudError", () => {
  it.each([
    [
      "a worker failure gives its code",
      new WorkerError({ error_code: "TIMEOUT", message_key: "k", message_args: {} }),
      { code: "TIMEOUT" },
    ],
    ["a cloud error is kept whole", cloudFailure("SIGNED_OUT", 401), cloudFailure("SIGNED_OUT", 401)],
    ["an Error is unknown", new Error("boom"), { code: "UNKNOWN" }],
    ["a number code is unknown", { code: 3 }, { code: "UNKNOWN" }],
    ["null is unknown", null, { code: "UNKNOWN" }],
  ])("%s", (_, failure, expected) => {
    expect(toCloudError(failure)).toEqual(expected);
  });
});

describe("cloudApi", () => {
  it("fails every operation with NO_SHELL outside the shell without invoking anything", async () => {
    const { api, shell } = fakeCloud(false);
    await expect(api.me("i")).rejects.toEqual({ code: "NO_SHELL" });
    await expect(api.cancelSignIn()).rejects.toEqual({ code: "NO_SHELL" });
    await expect(api.upload("i", "/p")).rejects.toEqual({ code: "NO_SHELL" });
    expect(shell.calls).toEqual([]);
  });

  it.each([
    [
      "ping",
      (api: ReturnType<typeof fakeCloud>["api"]) => api.ping("i", "20261028003", "vi"),
      "cloud_ping",
      { installationId: "i", appBuild: "20261028003", locale: "vi" },
    ],
    [
      "download",
      (api: ReturnType<typeof fakeCloud>["api"]) => api.download("i", "acc", null, "/d"),
      "cloud_backup_download",
      { installationId: "i", accountKey: "acc", cursor: null, dest: "/d" },
    ],
    [
      "notesDownload",
      (api: ReturnType<typeof fakeCloud>["api"]) => api.notesDownload("i", "r1", "/in/r1.json.gz"),
      "cloud_notes_download",
      { installationId: "i", requestId: "r1", dest: "/in/r1.json.gz" },
    ],
    [
      "sendEvents",
      (api: ReturnType<typeof fakeCloud>["api"]) => api.sendEvents("i", [{ event_id: "e" }]),
      "cloud_send_events",
      { installationId: "i", events: [{ event_id: "e" }] },
    ],
    ["cancelSignIn", (api: ReturnType<typeof fakeCloud>["api"]) => api.cancelSignIn(), "cloud_sign_in_cancel", {}],
  ])("%s invokes its command with its arguments", async (_, operation, cmd, args) => {
    const { api, shell } = fakeCloud();
    shell.handlers[cmd] = () => ({ ok: 1 });
    await expect(operation(api)).resolves.toEqual({ ok: 1 });
    expect(shell.calls).toEqual([{ name: cmd, args }]);
  });

  it("fails with the command's cloud error, and a bare text failure as UNKNOWN keeping its words", async () => {
    const { api, shell } = fakeCloud();
    shell.handlers.cloud_me = () => {
      throw cloudFailure("OFFLINE");
    };
    await expect(api.me("i")).rejects.toEqual(cloudFailure("OFFLINE"));
    shell.handlers.cloud_status = () => {
      throw "Command cloud_status not found";
    };
    await expect(api.status("i")).rejects.toEqual({ code: "UNKNOWN", message: "Command cloud_status not found" });
  });

  it("tells its listeners of every command refused for want of a session, and of nothing else", async () => {
    const { api, shell } = fakeCloud();
    let heard = 0;
    const stop = api.onSignInNeeded(() => (heard += 1));
    for (const code of ["SIGNED_OUT", "NOT_SIGNED_IN", "OFFLINE", "RATE_LIMITED"]) {
      shell.handlers.cloud_backup_upload = () => {
        throw cloudFailure(code);
      };
      await expect(api.upload("i", "/p")).rejects.toMatchObject({ code });
    }
    expect(heard).toBe(2);
    stop();
    shell.handlers.cloud_me = () => {
      throw cloudFailure("SIGNED_OUT");
    };
    await expect(api.me("i")).rejects.toMatchObject({ code: "SIGNED_OUT" });
    expect(heard).toBe(2);
  });
});

describe("cloudWorkerApi", () => {
  it("asks the installation id once for the page's life, and again after a failure", async () => {
    const { worker, workerApi } = fakeCloud();
    let fail = true;
    worker.handlers["cloud.identity"] = () => {
      if (fail) throw new WorkerError({ error_code: "INTERNAL", message_key: "k", message_args: {} });
      return { installation_id: "inst-9" };
    };
    await expect(workerApi.installationId()).rejects.toBeInstanceOf(WorkerError);
    fail = false;
    await expect(workerApi.installationId()).resolves.toBe("inst-9");
    await expect(workerApi.installationId()).resolves.toBe("inst-9");
    expect(worker.count("cloud.identity")).toBe(2);
  });

  it("sends the worker's parameter names", async () => {
    const { worker, workerApi } = fakeCloud();
    await workerApi.record("screen_opened");
    await workerApi.ackEvents(["a"]);
    await workerApi.prepareBackup(10);
    await workerApi.ackBackup("b1", [1], { k: 1 });
    await workerApi.notesImport(["/f"], "r1");
    expect(worker.calls).toEqual([
      { name: "telemetry.record", args: { name: "screen_opened", props: {} } },
      { name: "telemetry.ack", args: { event_ids: ["a"] } },
      { name: "backup.prepare", args: { max_batches: 10 } },
      { name: "backup.ack", args: { batch_id: "b1", results: [1], account: { k: 1 } } },
      { name: "notes.request_import", args: { files: ["/f"], request_id: "r1" } },
    ]);
  });
});
