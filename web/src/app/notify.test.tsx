import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { sendNotification } from "../bindings/notification";
import type { CollectJob } from "../worker";
import { WorkerProvider } from "../worker";
import { App } from "./App";
import { Root } from "./Root";
import { FakeWorker, account, snapshot } from "./testing/fakeWorker";

vi.mock("../shell/presence", () => ({ inShell: () => true }));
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

function needsUser(archives: number): CollectJob {
  return { job_id: "j1", state: "needs_user", stage: "download", counters: { archives_done: archives }, issue };
}

describe("desktop notifications", () => {
  it("tells each needs-you issue and each finished job once, only while the window is in the background", async () => {
    let focused = true;
    vi.spyOn(document, "hasFocus").mockImplementation(() => focused);
    const worker = new FakeWorker(snapshot({ accounts: [account("a1", "Lotus", 5, true)], job: needsUser(2) }));
    render(
      <WorkerProvider transport={worker}>
        <Root>
          <App />
        </Root>
      </WorkerProvider>,
    );
    await screen.findByText("Needs you");
    expect(sendNotification).not.toHaveBeenCalled();

    focused = false;
    act(() => worker.event({ job: needsUser(3) }));
    await waitFor(() => expect(sendNotification).toHaveBeenCalledTimes(1));
    expect(sendNotification).toHaveBeenCalledWith({ title: "Feltcompass needs you", body: "PokerCraft login expired" });

    act(() => worker.event({ job: needsUser(4) }));
    const finished = {
      event_code: "job_finished",
      job_id: "j1",
      message_key: "activity.job_finished",
      message_args: { hands: 1168 },
    };
    act(() => worker.event(finished));
    await waitFor(() => expect(sendNotification).toHaveBeenCalledTimes(2));
    expect(sendNotification).toHaveBeenLastCalledWith({ title: "Collection finished", body: "Finished: 1,168 new hands" });

    act(() => worker.event(finished));
    act(() => worker.event({ event_code: "job_finished", job_id: "j2", message_key: null }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(sendNotification).toHaveBeenCalledTimes(2);
  });
});
