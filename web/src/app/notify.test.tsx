import { act, cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell, type FakeShell } from "../bindings/testing";
import type { CollectJob } from "../worker";
import { WorkerProvider } from "../worker";
import { App } from "./App";
import { Root } from "./Root";
import { FakeWorker, account, snapshot } from "../worker/testing/fakeWorker";

let shell: FakeShell;

beforeEach(() => {
  shell = installFakeShell();
  shell.answers["plugin:notification|is_permission_granted"] = true;
});

afterEach(() => {
  cleanup();
  removeFakeShell();
  window.location.hash = "";
  vi.restoreAllMocks();
});

/** The notifications the shell was asked to show, in order. */
function shown(): unknown[] {
  return shell.invoke.mock.calls
    .filter(([cmd]) => cmd === "plugin:notification|notify")
    .map(([, args]) => args.options);
}

/**
 * Runs `then` in the very turn `text` first shows on the page, before any
 * other task of the page can run, and resolves after it.
 */
function onceShown(text: string, then: () => void): Promise<void> {
  return new Promise((resolve) => {
    const check = () => {
      if (!document.body.textContent?.includes(text)) return false;
      then();
      resolve();
      return true;
    };
    if (check()) return;
    const observer = new MutationObserver(() => {
      if (check()) observer.disconnect();
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

const issue = {
  incident_id: "inc-1",
  error_code: "AUTH_REQUIRED",
  message_key: "incident.AUTH_REQUIRED",
  message_args: {},
  actions: [],
  severity: "warn",
};

function needsUser(archives: number, jobIssue: CollectJob["issue"] = issue): CollectJob {
  return {
    job_id: "j1",
    state: "needs_user",
    stage: "download",
    counters: { archives_done: archives },
    issue: jobIssue,
  };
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
    // The worker's snapshot follows its job, as a real worker's does: a
    // finished-job event makes the page ask for one.
    const jobEvent = (job: CollectJob) => {
      worker.snap = { ...worker.snap, job };
      act(() => worker.event({ job }));
    };
    // Seen while the window has the focus: nothing is sent and nothing
    // remembered, even when the window loses the focus as soon as the chip shows.
    await onceShown("Needs you", () => {
      focused = false;
    });

    jobEvent(needsUser(3, diskFull));
    await waitFor(() => expect(shown()).toHaveLength(1));

    jobEvent(needsUser(4, diskFull));
    const finished = {
      event_code: "job_finished",
      job_id: "j1",
      message_key: "activity.job_finished",
      message_args: { hands: 1168 },
    };
    act(() => worker.event(finished));
    await waitFor(() => expect(shown()).toHaveLength(2));

    act(() => worker.event(finished));
    act(() => worker.event({ event_code: "job_finished", job_id: "j2", message_key: null }));
    // The issue first seen in the foreground is told now; an issue whose key
    // has no text gets the generic title.
    jobEvent(needsUser(5));
    await waitFor(() => expect(shown()).toHaveLength(3));
    jobEvent(needsUser(6, unknown));
    await waitFor(() => expect(shown()).toHaveLength(4));
    // Notices go out in order, so anything sent by mistake above would show in this list.
    expect(shown()).toEqual([
      { title: "Feltcompass needs you", body: "Disk almost full" },
      { title: "Collection finished", body: "Finished: 1,168 new hands" },
      { title: "Feltcompass needs you", body: "PokerCraft login expired" },
      { title: "Feltcompass needs you", body: "Something needs your attention" },
    ]);
  });
});
