import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NOTES_POLL_MS } from "./constants";
import { NotesSync, notesInboxPath } from "./NotesSync";
import { cloudFailure, fakeCloud } from "./testing/fakeCloud";

const START = Date.UTC(2026, 11, 1);

function setup() {
  const cloud = fakeCloud();
  const { api, workerApi, worker } = cloud;
  worker.handlers["notes.requests"] = () => ({ requests: [], in_dir: "/data/cloud/in/" });
  const notes = new NotesSync({
    now: Date.now,
    installationId: () => workerApi.installationId(),
    list: (id) => api.notesRequests(id),
    local: () => workerApi.notesRequests(),
    download: (id, requestId, dest) => api.notesDownload(id, requestId, dest),
    importFiles: (files, requestId) => workerApi.notesImport(files, requestId),
  });
  cloud.shell.handlers.cloud_notes_download = (args) => ({ path: args.dest });
  return { ...cloud, notes };
}

function request(id: string, status: string, opponents: string[]) {
  return { request_id: id, status, opponents: opponents.map((s, i) => ({ nickname: `p${i}`, status: s })) };
}

describe("notesInboxPath", () => {
  it.each([
    ["C:\\inbox\\", "C:\\inbox\\r1.json.gz"],
    ["/data/in//", "/data/in/r1.json.gz"],
    ["/data/in", "/data/in/r1.json.gz"],
    ["C:\\mixed/in\\", "C:\\mixed/in/r1.json.gz"],
  ])("%s", (folder, expected) => {
    expect(notesInboxPath(folder, "r1")).toBe(expected);
  });
});

describe("NotesSync", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: START });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("brings in finished requests with a done opponent that the worker has not taken in, in the service's order", async () => {
    const { notes, shell, worker } = setup();
    shell.handlers.cloud_notes_requests = () => ({
      requests: [
        request("done1", "done", ["done", "failed"]),
        request("failed1", "failed", ["done"]),
        request("failed0", "failed", ["failed"]),
        request("open", "in_progress", ["done"]),
        request("had", "done", ["done"]),
        request("broke", "cancelled", ["done"]),
      ],
    });
    worker.handlers["notes.requests"] = () => ({
      requests: [
        { request_id: "had", status: "imported", imported_at: "2026-12-01" },
        { request_id: "broke", status: "sent", import_error: "bad file" },
      ],
      in_dir: "/in",
    });
    worker.handlers["notes.request_import"] = (args) =>
      args.request_id === "done1" ? { imported: 2 } : { imported: 0, queued: 1 };
    await notes.tick();
    expect(shell.named("cloud_notes_download").map((c) => c.args)).toEqual([
      { installationId: "inst-1", requestId: "done1", dest: "/in/done1.json.gz" },
      { installationId: "inst-1", requestId: "failed1", dest: "/in/failed1.json.gz" },
    ]);
    expect(worker.named("notes.request_import").map((c) => c.args)).toEqual([
      { files: ["/in/done1.json.gz"], request_id: "done1" },
      { files: ["/in/failed1.json.gz"], request_id: "failed1" },
    ]);
    // the worker's list is read again after something came in
    expect(worker.count("notes.requests")).toBe(2);
    expect(notes.getStatus()).toMatchObject({ imported: 3, error: null, at: START });
    expect(notes.getStatus().requests).toHaveLength(6);
  });

  it("polls again in two minutes while a request is open, else only when asked", async () => {
    const { notes, shell } = setup();
    shell.handlers.cloud_notes_requests = () => ({ requests: [request("q", "queued", [])] });
    await notes.tick();
    vi.setSystemTime(START + NOTES_POLL_MS - 1);
    await notes.tick();
    expect(shell.count("cloud_notes_requests")).toBe(1);
    shell.handlers.cloud_notes_requests = () => ({ requests: [request("q", "done", ["failed"])] });
    vi.setSystemTime(START + NOTES_POLL_MS);
    await notes.tick();
    vi.setSystemTime(START + 100 * NOTES_POLL_MS);
    await notes.tick();
    expect(shell.count("cloud_notes_requests")).toBe(2);
    notes.requestPoll();
    await notes.tick();
    expect(shell.count("cloud_notes_requests")).toBe(3);
  });

  it.each([
    ["the worker's list is unknown", null, true],
    ["a sent request waits to be brought in", [{ request_id: "r", status: "sent" }], true],
    ["every sent request was brought in", [{ request_id: "r", status: "sent", imported_at: "x" }], false],
    ["no request was sent", [{ request_id: "r", status: "prepared" }], false],
  ])("after a failure when %s, polls again soon: %s", async (_, local, soon) => {
    const { notes, shell, worker } = setup();
    if (local === null) {
      worker.handlers["notes.requests"] = () => {
        throw cloudFailure("TIMEOUT");
      };
    } else {
      worker.handlers["notes.requests"] = () => ({ requests: local, in_dir: "/in" });
      shell.handlers.cloud_notes_requests = () => {
        throw cloudFailure("SIGNED_OUT", 401);
      };
    }
    await notes.tick();
    expect(notes.getStatus().error).not.toBeNull();
    expect(notes.getStatus().at).toBe(START);
    vi.setSystemTime(START + NOTES_POLL_MS);
    await notes.tick();
    expect(worker.count("notes.requests")).toBe(soon ? 2 : 1);
  });

  it("runs one poll at a time and nothing once stopped", async () => {
    const { notes, worker } = setup();
    let release = () => {};
    worker.handlers["notes.requests"] = () =>
      new Promise((resolve) => (release = () => resolve({ requests: [], in_dir: "/in" })));
    const first = notes.tick();
    await notes.tick();
    release();
    await first;
    expect(worker.count("notes.requests")).toBe(1);
    notes.requestPoll();
    notes.stop();
    await notes.tick();
    expect(worker.count("notes.requests")).toBe(1);
  });
});
