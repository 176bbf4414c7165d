import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { sendNotification } from "../bindings/notification";
import type { CollectJob } from "../worker";
import { WorkerProvider } from "../worker";
import { App } from "./App";
import { Root } from "./Root";
import { FakeWorker, account, snapshot } from "./testing/fakeWorker";

vi.mock("../shell/presence", () => ({ isInShell: () => true }));
vi.mock("../bindings/notification", () => ({
  isPermissionGranted: vi.fn(async () => true),
  requestPermission: vi.fn(async () => "granted"),
  sendNotification: vi.fn(),
}));

afterEach(() => {
  cleanup();
  window.location.hash = "";
  vi.clearAllMocks();
  vi.restoreAllMocks();
});

const issue = {
  incident_id: "inc-1",
  error_code: "AUTH_REQUIRED",
  message_key: "incident.AUTH_REQUIRED",
  message_args: {},
  actions: [],
  severity: "warn",
};

function needsUser(archives: number, jobIssue: CollectJob["issue"] = issue): CollectJob {
  return { job_id: "j1", state: "needs_user", stage: "download", counters: { archives_done: archives }, issue: jobIssue };
}

describe("desktop notifications", () => {
  it("tells each needs-you issue and each finished job once, only while the window is in the background", async () => {
    let focused = true;
    vi.spyOn(document, "hasFocus").mockImplementation(() => focused);
    const diskFull = { ...issue, incident_id: "inc-2", error_code: "DISK_FULL", message_key: "incident.DISK_FULL" };
    const unknown = { ...issue, incident_id: "inc-3", error_code: "NEW_CODE", message_key: "incident.NEW_CODE" };
    const worker = new FakeWorker(snapshot({ accounts: [account("a1", "Lotus", 5, true)], job: needsUser(2) }));
    render(
      <WorkerProvider transport={worker}>
        <Root>
          <App />
        </Root>
      </WorkerProvider>,
    );
    // Seen while the window has the focus: nothing is sent and nothing remembered.
    await screen.findByText("Needs you");

    focused = false;
    act(() => worker.event({ job: needsUser(3, diskFull) }));
    await waitFor(() => expect(sendNotification).toHaveBeenCalledTimes(1));

    act(() => worker.event({ job: needsUser(4, diskFull) }));
    const finished = {
      event_code: "job_finished",
      job_id: "j1",
      message_key: "activity.job_finished",
      message_args: { hands: 1168 },
    };
    act(() => worker.event(finished));
    await waitFor(() => expect(sendNotification).toHaveBeenCalledTimes(2));

    act(() => worker.event(finished));
    act(() => worker.event({ event_code: "job_finished", job_id: "j2", message_key: null }));
    // The issue first seen in the foreground is told now; an issue whose key
    // has no text gets the generic title.
    act(() => worker.event({ job: needsUser(5) }));
    act(() => worker.event({ job: needsUser(6, unknown) }));
    await waitFor(() => expect(sendNotification).toHaveBeenCalledTimes(4));
    // Notices go out in order, so anything sent by mistake above would show in this list.
    expect(vi.mocked(sendNotification).mock.calls).toEqual([
      [{ title: "Feltcompass needs you", body: "Disk almost full" }],
      [{ title: "Collection finished", body: "Finished: 1,168 new hands" }],
      [{ title: "Feltcompass needs you", body: "PokerCraft login expired" }],
      [{ title: "Feltcompass needs you", body: "Something needs your attention" }],
    ]);
  });
});
