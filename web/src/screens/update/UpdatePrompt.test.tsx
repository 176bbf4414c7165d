import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell, waitUntil, type FakeShell } from "../../bindings/testing";
import { I18nProvider } from "../../i18n";
import { appBuildNumber } from "../../lib/buildNumber";
import { WorkerProvider, useWorker } from "../../worker";
import { FakeWorker, snapshot } from "../../worker/testing/fakeWorker";
import type { WorkerSnapshot } from "../../worker";
import { automaticCheck, automaticCheckDue } from "./autoCheck";
import { UpdatePrompt } from "./UpdatePrompt";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

beforeEach(() => {
  automaticCheck.started = false;
});

afterEach(() => {
  cleanup();
  removeFakeShell();
});

describe("automaticCheckDue", () => {
  it.each([
    [true, false, true, true],
    [false, false, true, false],
    [true, true, true, false],
    [true, false, false, false],
  ])("loaded %s, simulated %s, in the shell %s → %s", (loaded, fake, inShell, due) => {
    expect(automaticCheckDue({ loaded, fake, inShell })).toBe(due);
  });
});

/**
 * A shell offering 2026.1029.1; the download waits until the test lets it
 * finish. Cancelling stops it while `cancellable` (as the shell does until
 * it starts installing).
 */
function offeringShell(notes: string | null = "Faster imports") {
  const shell = installFakeShell();
  shell.answers["plugin:updater|check"] = {
    version: "2026.1029.1",
    currentVersion: "2026.1028.3",
    date: null,
    notes,
    rawJson: {},
  };
  const download = {
    channel: 0,
    underWay: false,
    cancellable: true,
    finish: (_ok: boolean, _failure = "signature mismatch") => {},
  };
  shell.answers["plugin:updater|download_and_install"] = (args: { onEvent: { id: number } }) =>
    new Promise((resolve, reject) => {
      download.channel = args.onEvent.id;
      download.underWay = true;
      download.finish = (ok, failure = "signature mismatch") => {
        download.underWay = false;
        if (ok) resolve(null);
        else reject(failure);
      };
    });
  shell.answers["plugin:updater|cancel"] = () => {
    if (!download.underWay || !download.cancellable) return false;
    download.finish(false, "the download was cancelled");
    return true;
  };
  return { shell, download };
}

/** Runs every microtask the page has queued (the check's answer, its dispatch). */
async function settle() {
  await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
}

/** Shows "loaded" once the worker store has its first snapshot. */
function LoadedMark() {
  const { state } = useWorker();
  return state.loaded ? <span>loaded</span> : null;
}

function renderPrompt(snap: Partial<WorkerSnapshot> = {}) {
  const worker = new FakeWorker(snapshot({ fake: false, ...snap }));
  transport.use(worker);
  render(
    <WorkerProvider transport={worker}>
      <I18nProvider locale="en">
        <UpdatePrompt />
        <LoadedMark />
      </I18nProvider>
    </WorkerProvider>,
  );
  return worker;
}

const checks = (shell: FakeShell) => shell.invoke.mock.calls.filter((call) => call[0] === "plugin:updater|check");
const records = (worker: FakeWorker) => worker.requests.filter((r) => r.method === "telemetry.record");

describe("UpdatePrompt", () => {
  it("offers an update found by the automatic check, with its build number and notes", async () => {
    const { shell } = offeringShell();
    renderPrompt();
    const dialog = await screen.findByRole("alertdialog", { name: "Update available" });
    expect(dialog.textContent).toContain("Feltcompass 20261029001 is available.");
    expect(dialog.textContent).toContain("Faster imports");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Later" }));
    expect(checks(shell)).toHaveLength(1);
  });

  it("checks once per page life", async () => {
    const { shell } = offeringShell();
    renderPrompt();
    await screen.findByRole("alertdialog");
    cleanup();
    renderPrompt();
    await screen.findByText("loaded");
    await settle();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(checks(shell)).toHaveLength(1);
  });

  it("never checks for the simulated worker", async () => {
    const { shell } = offeringShell();
    renderPrompt({ fake: true });
    await screen.findByText("loaded");
    await settle();
    expect(checks(shell)).toHaveLength(0);
    expect(automaticCheck.started).toBe(false);
  });

  it("stays hidden when the check fails", async () => {
    const shell = installFakeShell();
    shell.answers["plugin:updater|check"] = () => Promise.reject("offline");
    renderPrompt();
    await waitUntil(() => expect(checks(shell)).toHaveLength(1));
    await settle();
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it.each([
    ["Later", () => fireEvent.click(screen.getByRole("button", { name: "Later" }))],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
  ])("closes with %s", async (_name, close) => {
    offeringShell();
    renderPrompt();
    await screen.findByRole("alertdialog");
    await waitUntil(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Later" })));
    close();
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("refuses to install while a collection works, and says why", async () => {
    offeringShell();
    renderPrompt({ job: { state: "downloading" } as WorkerSnapshot["job"] });
    await screen.findByRole("alertdialog");
    expect(screen.getByRole("button", { name: "Update now" })).toHaveProperty("disabled", true);
    expect(screen.getByText("Wait until collection or the analysis build finishes.")).toBeTruthy();
  });

  it("installs with progress, records ok true, stops the worker and relaunches", async () => {
    const { shell, download } = offeringShell();
    const worker = renderPrompt({ job: { state: "paused" } as WorkerSnapshot["job"] });
    await screen.findByRole("alertdialog");
    fireEvent.click(screen.getByRole("button", { name: "Update now" }));
    await screen.findByText("Downloading…");
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Cancel"]);

    act(() => {
      shell.deliver(download.channel, { type: "Started", contentLength: 1000 });
      shell.deliver(download.channel, { type: "Progress", chunkLength: 420 });
    });
    expect(screen.getByText("Downloading… 42%")).toBeTruthy();
    // Once the shell installs, a cancellation comes too late and changes nothing.
    download.cancellable = false;
    fireEvent.keyDown(window, { key: "Escape" });
    await waitUntil(() => expect(shell.invoke.mock.calls.map((c) => c[0])).toContain("plugin:updater|cancel"));
    await settle();
    expect(screen.getByText("Downloading… 42%")).toBeTruthy();

    act(() => download.finish(true));
    await screen.findByText("Restarting…");
    expect(screen.queryByRole("button")).toBeNull();
    await waitUntil(() => expect(shell.invoke.mock.calls.map((c) => c[0])).toContain("plugin:process|restart"));
    expect(records(worker).map((r) => r.params)).toEqual([
      { name: "update_result", props: { from_build: appBuildNumber, to_build: "20261029001", ok: true } },
    ]);
    const order = shell.invoke.mock.calls.map((c) => c[0]);
    expect(order.indexOf("worker_stop")).toBeLessThan(order.indexOf("plugin:process|restart"));
  });

  it.each([
    ["Cancel", () => fireEvent.click(screen.getByRole("button", { name: "Cancel" }))],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
  ])("can be left while it downloads, with %s: the download stops, unrecorded as done", async (_name, leave) => {
    const { shell, download } = offeringShell();
    const worker = renderPrompt();
    await screen.findByRole("alertdialog");
    fireEvent.click(screen.getByRole("button", { name: "Update now" }));
    await screen.findByText("Downloading…");
    act(() => {
      shell.deliver(download.channel, { type: "Started", contentLength: 1000 });
      shell.deliver(download.channel, { type: "Progress", chunkLength: 400 });
    });
    await waitUntil(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" })));
    expect(screen.getByText("Downloading… 40%")).toBeTruthy();

    leave();
    await waitUntil(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(download.underWay).toBe(false);
    await waitUntil(() => expect(records(worker)).toHaveLength(1));
    expect(records(worker)[0]!.params.props).toMatchObject({ ok: false });
    await settle();
    // The stopped download is the user's choice, not a failure to show.
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(shell.invoke.mock.calls.map((c) => c[0])).not.toContain("worker_stop");
  });

  it("shows a failed installation, records ok false and closes", async () => {
    const { shell, download } = offeringShell();
    const worker = renderPrompt();
    await screen.findByRole("alertdialog");
    fireEvent.click(screen.getByRole("button", { name: "Update now" }));
    await screen.findByText("Downloading…");
    act(() => download.finish(false));
    const close = await screen.findByRole("button", { name: "Close" });
    expect(screen.getByRole("alertdialog").textContent).toContain("The update could not be installed");
    await waitUntil(() => expect(records(worker)).toHaveLength(1));
    expect(records(worker)[0]!.params.props).toEqual({
      from_build: appBuildNumber,
      to_build: "20261029001",
      ok: false,
    });
    expect(shell.invoke.mock.calls.map((c) => c[0])).not.toContain("worker_stop");
    fireEvent.click(close);
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });
});
