import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { FakeWorker, account, snapshot } from "../../worker/testing/fakeWorker";
import { WorkerError, WorkerProvider, useWorker, type JsonObject } from "../../worker";
import { ZipImport } from "./ZipImport";
import { transportHook } from "../../worker/testing/transport";

const fakes = vi.hoisted(() => ({
  picked: [] as string[] | null,
  drop: null as null | ((paths: string[], hovering: boolean) => void),
}));

const transport = transportHook();

vi.mock("../../shell/native", () => ({
  pickZipFiles: vi.fn(async () => fakes.picked),
  onFileDrop: vi.fn((handler: (paths: string[], hovering: boolean) => void) => {
    fakes.drop = handler;
    return () => {
      if (fakes.drop === handler) fakes.drop = null;
    };
  }),
}));

/** A worker whose zip methods answer from what the test sets. */
class ZipWorker extends FakeWorker {
  statusOf: Record<string, string> = {};
  importAnswer: () => unknown = () => ({ job_id: "job-zip" });

  override async request<T>(method: string, params: JsonObject = {}): Promise<T> {
    if (method === "zip.inspect") {
      this.requests.push({ method, params });
      const paths = params.paths as string[];
      return paths.map((path) => ({
        path,
        name: path.split("/").pop(),
        hands: path.includes("nocount") ? null : 100,
        status: this.statusOf[path] ?? "ready",
        owner:
          (this.statusOf[path] ?? "ready") === "ready" ? { nickname: "LotusPond", evidence: "pending_proof" } : null,
      })) as T;
    }
    if (method === "zip.import") {
      this.requests.push({ method, params });
      return this.importAnswer() as T;
    }
    return super.request<T>(method, params);
  }

  calls(method: string): JsonObject[] {
    return this.requests.filter((r) => r.method === method).map((r) => r.params);
  }
}

let worker: ZipWorker;

beforeEach(() => {
  worker = new ZipWorker(snapshot({ account: account("a1", "Logged", 10, true) }));
  transport.use(worker);
  fakes.picked = [];
  fakes.drop = null;
});

afterEach(() => {
  cleanup();
});

function ErrorShown() {
  const { error } = useWorker();
  return <output data-testid="error">{error?.error_code ?? ""}</output>;
}

function open() {
  const go = vi.fn();
  render(
    <WorkerProvider transport={worker}>
      <I18nProvider locale="en" timeZone="UTC">
        <ZipImport go={go} />
        <ErrorShown />
      </I18nProvider>
    </WorkerProvider>,
  );
  return go;
}

const importButton = () => screen.getByRole("button", { name: /^Import \d+ hands$/ });

async function choose(paths: string[]) {
  fakes.picked = paths;
  fireEvent.click(screen.getByRole("button", { name: "Choose files…" }));
}

describe("ZIP import", () => {
  it("inspects chosen and dropped files once each and imports the ready ones", async () => {
    worker.statusOf = { "/dl/bad.zip": "corrupt", "/dl/who.zip": "unassigned" };
    const go = open();
    expect(screen.getByText("No files yet.")).toBeTruthy();
    expect(screen.getByText("Nothing ready to import yet.")).toBeTruthy();
    expect((importButton() as HTMLButtonElement).disabled).toBe(true);

    await choose(["/dl/a.zip", "/dl/bad.zip"]);
    await screen.findByText("a.zip");
    expect(worker.calls("zip.inspect")).toEqual([{ paths: ["/dl/a.zip", "/dl/bad.zip"] }]);

    // A drag highlights the zone; the drop sends only the path not yet listed.
    const zone = screen.getByRole("region", { name: "Drop ZIP files here" });
    await waitFor(() => expect(fakes.drop).not.toBeNull());
    act(() => fakes.drop?.([], true));
    expect(zone.className).toBe("drop dragging");
    // A drop without a ZIP file only ends the highlight.
    act(() => fakes.drop?.([], false));
    expect(zone.className).toBe("drop");
    expect(worker.calls("zip.inspect")).toHaveLength(1);
    act(() => fakes.drop?.([], true));
    act(() => fakes.drop?.(["/dl/a.zip", "/dl/who.zip", "/dl/nocount.zip"], false));
    expect(zone.className).toBe("drop");
    await screen.findByText("who.zip");
    expect(worker.calls("zip.inspect")[1]).toEqual({ paths: ["/dl/who.zip", "/dl/nocount.zip"] });

    // Choosing a listed file again sends nothing.
    await choose(["/dl/bad.zip"]);
    await act(async () => {});
    expect(worker.calls("zip.inspect")).toHaveLength(2);

    const rows = screen.getAllByRole("row");
    const row = (name: string) => rows.find((r) => within(r).queryByText(name) !== null)!;
    expect(within(row("a.zip")).getByText("Valid · ready to import").closest("td")?.className).toContain("st-ok");
    expect(within(row("a.zip")).getByText(/confirmed when imported/)).toBeTruthy();
    expect(within(row("nocount.zip")).getByText("—")).toBeTruthy();
    expect(within(row("who.zip")).getByText("Unknown")).toBeTruthy();
    expect(
      screen.getByText(
        "Will import into LotusPond’s store: files 2 · hands 100. Files waiting for account confirmation (1) stay in the queue and are never assigned by guess.",
      ),
    ).toBeTruthy();

    // Removing the unassigned row lowers the waiting count; "Download again" asks for the login page.
    fireEvent.click(within(row("who.zip")).getByRole("button", { name: "Remove from queue" }));
    expect(screen.queryByText("who.zip")).toBeNull();
    expect(screen.getByText(/Files waiting for account confirmation \(0\)/)).toBeTruthy();
    fireEvent.click(within(row("bad.zip")).getByRole("button", { name: "Download again from PokerCraft" }));
    await waitFor(() => expect(worker.calls("browser.open_login")).toEqual([{}]));
    expect(screen.getByText("bad.zip")).toBeTruthy();

    fireEvent.click(importButton());
    await waitFor(() => expect(go).toHaveBeenCalledWith("collect"));
    expect(worker.calls("zip.import")).toEqual([{ paths: ["/dl/a.zip", "/dl/nocount.zip"] }]);
  });

  it("shows an All-in or Fold import as a banner, empties the list and stays", async () => {
    worker.importAnswer = () => {
      throw new WorkerError({ error_code: "AOF_IMPORTED", message_key: "error.aof_imported", message_args: {} });
    };
    const go = open();
    await choose(["/dl/aof.zip"]);
    await screen.findByText("aof.zip");
    fireEvent.click(importButton());
    await screen.findByText("All-in or Fold ZIP files imported: 0 new hands.");
    expect(screen.queryByText("aof.zip")).toBeNull();
    expect(screen.getByTestId("error").textContent).toBe("");
    fireEvent.click(screen.getByRole("button", { name: "Open All-in or Fold" }));
    expect(go).toHaveBeenCalledWith("aof");
    expect(go).not.toHaveBeenCalledWith("collect");
  });

  it.each([
    [
      "a worker failure shows its record",
      () => new WorkerError({ error_code: "JOB_RUNNING", message_key: "error.job_running", message_args: {} }),
      "JOB_RUNNING",
    ],
    ["any other failure shows as BRIDGE", () => new Error("boom"), "BRIDGE"],
  ])("%s and keeps the list", async (_name, failure, code) => {
    worker.importAnswer = () => {
      throw failure();
    };
    const go = open();
    await choose(["/dl/a.zip"]);
    await screen.findByText("a.zip");
    fireEvent.click(importButton());
    await waitFor(() => expect(screen.getByTestId("error").textContent).toBe(code));
    expect(screen.getByText("a.zip")).toBeTruthy();
    await waitFor(() => expect((importButton() as HTMLButtonElement).disabled).toBe(false));
    expect(go).not.toHaveBeenCalled();
  });

  it("adds no row when the inspection fails, so the same file can be tried again", async () => {
    const inspect = worker.request.bind(worker);
    let fail = true;
    worker.request = async <T,>(method: string, params: JsonObject = {}): Promise<T> => {
      if (method === "zip.inspect" && fail) {
        fail = false;
        throw new WorkerError({ error_code: "TIMEOUT", message_key: "error.timeout", message_args: { method } });
      }
      return inspect<T>(method, params);
    };
    open();
    await choose(["/dl/a.zip"]);
    await waitFor(() => expect(screen.getByTestId("error").textContent).toBe("TIMEOUT"));
    expect(screen.getByText("No files yet.")).toBeTruthy();
    await choose(["/dl/a.zip"]);
    await screen.findByText("a.zip");
  });
});
