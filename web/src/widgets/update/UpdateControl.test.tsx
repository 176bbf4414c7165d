import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell, waitUntil } from "../../bindings/testing";
import { I18nProvider } from "../../i18n";
import { WorkerProvider, type WorkerSnapshot } from "../../worker";
import { FakeWorker, snapshot } from "../../worker/testing/fakeWorker";
import { UpdateControl } from "./UpdateControl";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

afterEach(() => {
  cleanup();
  removeFakeShell();
});

const OFFER = { version: "2026.1029.1", currentVersion: "2026.1028.3", date: null, notes: "", rawJson: {} };

function renderControl(snap: Partial<WorkerSnapshot> = {}) {
  const worker = new FakeWorker(snapshot(snap));
  transport.use(worker);
  const view = render(
    <WorkerProvider transport={worker}>
      <I18nProvider locale="en">
        <UpdateControl />
      </I18nProvider>
    </WorkerProvider>,
  );
  return { worker, view };
}

const checkLink = () => screen.getByRole("button", { name: "Check for updates" });

describe("UpdateControl", () => {
  it("shows nothing outside the shell", () => {
    const { view } = renderControl();
    expect(view.container.innerHTML).toBe("");
  });

  it.each([
    ["nothing newer", null, "You have the latest version."],
    [
      "a failed check",
      () => Promise.reject("offline"),
      "The update could not be checked or installed. Try again later.",
    ],
  ])("after %s offers the check again", async (_name, answer, text) => {
    const shell = installFakeShell();
    shell.answers["plugin:updater|check"] = answer;
    renderControl();
    fireEvent.click(checkLink());
    await screen.findByText(text);
    fireEvent.click(checkLink());
    expect(screen.getByText("Checking for updates…")).toBeTruthy();
  });

  it("offers an update; the install waits while the analysis is being built", async () => {
    const shell = installFakeShell();
    shell.answers["plugin:updater|check"] = { ...OFFER, notes: "Faster imports" };
    renderControl({ analysis: { status: "building" } });
    fireEvent.click(checkLink());
    await screen.findByText("Version 20261029001 is available.");
    expect(screen.getByText("Faster imports")).toBeTruthy();
    const install = screen.getByRole("button", { name: "Install and restart" });
    expect(install).toHaveProperty("disabled", true);
    expect(install.getAttribute("title")).toBe("Wait until collection or the analysis build finishes.");
    expect(screen.getByText("Wait until collection or the analysis build finishes.")).toBeTruthy();
  });

  it("installs without a content length, records the result and relaunches", async () => {
    const shell = installFakeShell();
    shell.answers["plugin:updater|check"] = OFFER;
    let finish = () => {};
    let channel = 0;
    shell.answers["plugin:updater|download_and_install"] = (args: { onEvent: { id: number } }) =>
      new Promise((resolve) => {
        channel = args.onEvent.id;
        finish = () => resolve(null);
      });
    const { worker } = renderControl({ job: { state: "needs_user" } as WorkerSnapshot["job"] });
    fireEvent.click(checkLink());
    fireEvent.click(await screen.findByRole("button", { name: "Install and restart" }));
    await waitUntil(() => expect(channel).not.toBe(0));
    act(() => {
      shell.deliver(channel, { type: "Started", contentLength: null });
      shell.deliver(channel, { type: "Progress", chunkLength: 4096 });
    });
    expect(screen.getByText("Downloading…")).toBeTruthy();
    act(() => finish());
    await screen.findByText("Restarting…");
    await waitUntil(() => expect(shell.invoke.mock.calls.map((c) => c[0])).toContain("plugin:process|restart"));
    const records = worker.requests.filter((r) => r.method === "telemetry.record");
    expect(records.map((r) => (r.params.props as { ok: boolean }).ok)).toEqual([true]);
  });

  it("shows a failed installation with the check link", async () => {
    const shell = installFakeShell();
    shell.answers["plugin:updater|check"] = OFFER;
    shell.answers["plugin:updater|download_and_install"] = () => Promise.reject("download failed");
    const { worker } = renderControl();
    fireEvent.click(checkLink());
    fireEvent.click(await screen.findByRole("button", { name: "Install and restart" }));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "The update could not be checked or installed. Try again later.",
    );
    expect(checkLink()).toBeTruthy();
    await waitUntil(() => expect(worker.requests.some((r) => r.method === "telemetry.record")).toBe(true));
  });
});
