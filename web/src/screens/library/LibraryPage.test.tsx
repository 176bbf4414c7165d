import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearAnalysisCache, localDay } from "../../analysis";
import { FakeAnalysisWorker, ok } from "../../analysis/testing/fakeAnalysisWorker";
import { renderAnalysisScreen } from "../../analysis/testing/screen";
import { getViewAccount, setViewAccount } from "../../navigation";
import { Toast } from "../../widgets";
import { revealPath } from "../../shell/native";
import type { AccountRecord, JsonObject, WorkerSnapshot } from "../../worker";
import { snapshot } from "../../worker/testing/fakeWorker";
import { HelpPage } from "./HelpPage";
import { LibraryPage } from "./LibraryPage";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

vi.mock("../../shell/native", () => ({ revealPath: vi.fn(async () => true) }));

const DAY_MS = 86_400_000;
const USAGE = { stores: 3 * 1024 ** 3, originals: 512 * 1024 ** 2, analysis: 1, user: 0, backups: 0 };

/** The fake worker, also answering the library's own methods from handlers the test sets. */
class LibraryWorker extends FakeAnalysisWorker {
  readonly methods = new Map<string, (params: JsonObject) => unknown>();

  override async request<T>(method: string, params: JsonObject = {}): Promise<T> {
    const handler = this.methods.get(method);
    if (handler === undefined) return super.request<T>(method, params);
    this.requests.push({ method, params });
    return (await handler(params)) as T;
  }

  count(method: string): number {
    return this.requests.filter((r) => r.method === method).length;
  }
}

function isoDaysAgo(days: number): string {
  return new Date(Date.now() - days * DAY_MS).toISOString();
}

function account(
  id: string,
  nickname: string,
  hands: number,
  named: number,
  days: number,
  active = false,
): AccountRecord {
  return {
    account_id: id,
    nickname,
    brand: "NATURAL8",
    active,
    coverage: { hands, hands_named: named, from: "2025-10-01", to: "2026-03-01", last_collected_at: isoDaysAgo(days) },
  };
}

function libraryWorker(fields: Partial<WorkerSnapshot> = {}): LibraryWorker {
  const worker = new LibraryWorker(snapshot({ data_root: "/data/root", ...fields }));
  worker.methods.set("storage.usage", () => USAGE);
  transport.use(worker);
  return worker;
}

function renderLibrary(worker: LibraryWorker, locale: "en" | "vi" = "en") {
  const go = vi.fn();
  renderAnalysisScreen(worker, <LibraryPage go={go} />, locale);
  return go;
}

const leadCard = () => document.querySelector(".lead-card") as HTMLElement;

beforeEach(() => {
  clearAnalysisCache();
  setViewAccount("all");
  vi.mocked(revealPath).mockClear();
});
afterEach(() => {
  cleanup();
});

/**
 * The button named `name` once it can be clicked. Some buttons show at once
 * but stay disabled until the first snapshot is in (the folder buttons want
 * the data root, the rebuild a live worker), and a click on a disabled
 * button does nothing.
 */
function enabledButton(name: string, container: HTMLElement = document.body): Promise<HTMLButtonElement> {
  return waitFor(() => {
    const button = within(container).getByRole<HTMLButtonElement>("button", { name });
    expect(button.disabled).toBe(false);
    return button;
  });
}

describe("LibraryPage", () => {
  it("with no data: the first collection is offered, no strip, and the storage with its folder", async () => {
    const worker = libraryWorker();
    const go = renderLibrary(worker);
    expect(await screen.findByText("No data yet")).toBeTruthy();
    expect(document.querySelector(".lib-strip")).toBeNull();
    expect(screen.getByText(/No accounts yet/)).toBeTruthy();
    expect(await screen.findByText("3 GB")).toBeTruthy();
    expect(screen.getByText("512 MB")).toBeTruthy();
    expect(screen.getByText("/data/root")).toBeTruthy();
    fireEvent.click(within(leadCard()).getByRole("button", { name: "Collect hands" }));
    expect(go).toHaveBeenCalledWith("collect");
    fireEvent.click(screen.getByRole("button", { name: "Show data folder" }));
    expect(revealPath).toHaveBeenCalledWith("/data/root");
  });

  it("names the account with the fewest named opponents, with the strip, cards and payout gaps", async () => {
    const today = localDay();
    const worker = libraryWorker({
      accounts: [account("a1", "LotusPond", 1000, 990, 1, true), account("a2", "ThuyTien", 200, 140, 12)],
      account: account("a1", "LotusPond", 1000, 990, 1, true),
      browser: { status: "connected", since: null, kind: "safari", nickname: "LotusPond" },
      analysis: { status: "verified", built_at: new Date().toISOString(), stores: ["a1", "a2"], hands_hero: 1200 },
    });
    const started = `${today}T15:00:00`;
    worker.answer("meta", {
      hero_accounts: [
        { id: 7, nickname: "ThuyTien", brand: "NATURAL8" },
        { id: 8, nickname: "LotusPond", brand: "NATURAL8" },
      ],
    });
    worker.answer("tournaments", (params) =>
      ok(
        params.date_from === undefined
          ? [
              { player_id: 7, started, rank: 2, players: 40, name: "Daily Deep" },
              { player_id: 8, started, buy_in: 5 },
              { player_id: 8, started },
            ]
          : [],
      ),
    );
    const go = renderLibrary(worker);

    expect(await screen.findByText("Only 70% of ThuyTien's hands have every opponent named")).toBeTruthy();
    const strip = document.querySelector(".lib-strip") as HTMLElement;
    expect(within(strip).getByText("Checked")).toBeTruthy();
    expect(within(strip).getByText("1 day ago")).toBeTruthy();
    expect(within(strip).getByText("1,130 of 1,200 hands")).toBeTruthy();

    const thuy = screen.getByRole("article", { name: "ThuyTien" });
    expect(within(thuy).getByText("70%").closest(".lib-toned")?.className).toContain("crit");
    expect(within(thuy).queryByRole("button", { name: "Update profit & payouts (90 days)" })).toBeNull();
    fireEvent.click(within(thuy).getByRole("button", { name: "View analysis" }));
    expect(getViewAccount()).toBe("a2");
    expect(go).toHaveBeenCalledWith("overview");

    // Gaps, most recent first; only the logged-in owner's retry can be used.
    const gaps = await screen.findByRole("region", { name: "Profit data still missing" });
    expect(within(gaps).getByText(/Place 2 of 40 · Daily Deep/)).toBeTruthy();
    const retries = within(gaps).getAllByRole("button", { name: "Fetch the results of these days (1)" });
    expect(retries.map((b) => (b as HTMLButtonElement).disabled)).toEqual([true, false]);
    expect(within(gaps).getByText("Log in as ThuyTien in the collecting browser to fetch them")).toBeTruthy();

    worker.methods.set("collect.results", () => ({ job_id: "job-1" }));
    go.mockClear();
    fireEvent.click(retries[1]);
    await waitFor(() => expect(go).toHaveBeenCalledWith("collect"));
  });

  it.each([
    ["logged in, the results are fetched from the lead card", "connected", "Update profit & payouts (90 days)"],
    ["not logged in, the lead card leads to the login", "closed", "Log in to update"],
  ])("five missing buy-ins: %s", async (_name, browserStatus, action) => {
    const active = account("a1", "LotusPond", 100, 100, 0, true);
    const worker = libraryWorker({
      accounts: [active],
      account: active,
      browser: { status: browserStatus, since: null, kind: "safari" },
      analysis: { status: "verified", built_at: new Date().toISOString() },
    });
    const rows = [{ buy_in: 3 }, {}, {}, {}, {}, { buy_in: null }];
    worker.answer("tournaments", (params) => ok(params.date_from === undefined ? [] : rows));
    worker.methods.set("collect.results", () => ({ job_id: "job-1" }));
    const go = renderLibrary(worker);
    expect(await screen.findByText("5 tournaments have no profit data")).toBeTruthy();
    expect(screen.getByText("Buy-ins and prizes are known for 1 of 6 tournaments of the last 90 days.")).toBeTruthy();
    const strip = document.querySelector(".lib-strip") as HTMLElement;
    expect(within(strip).getByText("5 missing").closest(".health-cell")?.className).toContain("warn");
    fireEvent.click(within(leadCard()).getByRole("button", { name: action }));
    await waitFor(() => expect(go).toHaveBeenCalledWith("collect"));
    expect(worker.count("collect.results")).toBe(browserStatus === "connected" ? 1 : 0);
  });

  it("an answer that is not truthy, or a failure, stays on the page", async () => {
    const worker = libraryWorker({
      accounts: [account("a1", "LotusPond", 100, 100, 0, true)],
      analysis: { status: "verified", built_at: new Date().toISOString() },
    });
    worker.methods.set("collect.results", () => null);
    const go = renderLibrary(worker);
    const card = await screen.findByRole("article", { name: "LotusPond" });
    fireEvent.click(within(card).getByRole("button", { name: "Update profit & payouts (90 days)" }));
    await waitFor(() => expect(worker.count("collect.results")).toBe(1));
    expect(go).not.toHaveBeenCalledWith("collect");
  });

  it("rebuild: confirm, started, building, then verified with a new build time", async () => {
    const worker = libraryWorker({
      accounts: [account("a1", "LotusPond", 100, 100, 0, true)],
      analysis: { status: "needs_attention", built_at: "2026-03-01T10:00:00Z", stores: ["a1"] },
    });
    renderLibrary(worker);
    expect(await screen.findByText("The analysis needs a check")).toBeTruthy();
    const card = screen.getByRole("region", { name: "Analysis" });
    fireEvent.click(within(card).getByRole("button", { name: "Rebuild from scratch…" }));
    const yes = within(card).getByRole("button", { name: "Rebuild now" });
    await waitFor(() => expect(document.activeElement).toBe(yes));
    expect(within(card).getByText(/Rebuild the whole analysis now/)).toBeTruthy();

    const usageReads = worker.count("storage.usage");
    worker.methods.set("analysis.rebuild", () => {
      worker.snap = { ...worker.snap, analysis: { status: "building", built_at: "2026-03-01T10:00:00Z" } };
      return { started: true };
    });
    fireEvent.click(yes);
    expect(await within(card).findByText("Rebuilding")).toBeTruthy();
    expect(await screen.findByText("The analysis is being rebuilt")).toBeTruthy();
    expect((within(card).getByRole("button", { name: "Rebuild from scratch…" }) as HTMLButtonElement).disabled).toBe(
      true,
    );

    worker.snap = {
      ...worker.snap,
      analysis: { status: "verified", built_at: new Date().toISOString(), stores: ["a1"], hands_hero: 100 },
    };
    act(() => worker.event({ event_code: "analysis_verified" }));
    expect(await within(card).findByText("Checked against 1 store")).toBeTruthy();
    expect(screen.getByText("All data is healthy")).toBeTruthy();
    await waitFor(() => expect(worker.count("storage.usage")).toBeGreaterThan(usageReads));
  });

  it("a rebuild the worker does not start, or that fails, says why", async () => {
    const worker = libraryWorker({
      accounts: [account("a1", "LotusPond", 100, 100, 0, true)],
      analysis: { status: "verified", built_at: new Date().toISOString(), stores: ["a1"] },
    });
    worker.methods.set("analysis.rebuild", () => ({ started: false }));
    renderLibrary(worker);
    const card = await screen.findByRole("region", { name: "Analysis" });
    fireEvent.click(await enabledButton("Rebuild from scratch…", card));
    fireEvent.click(within(card).getByRole("button", { name: "Rebuild now" }));
    expect(await within(card).findByText(/Not now: a collection is running/)).toBeTruthy();
    expect(within(card).getByText("Checked against 1 store")).toBeTruthy();

    worker.methods.set("analysis.rebuild", () => {
      throw new Error("pipe closed");
    });
    fireEvent.click(within(card).getByRole("button", { name: "Rebuild from scratch…" }));
    expect(within(card).queryByText(/Not now/)).toBeNull();
    fireEvent.click(within(card).getByRole("button", { name: "Rebuild now" }));
    expect(await within(card).findByText(/Not now: a collection is running/)).toBeTruthy();
  });

  it("hides the usage rows when storage.usage fails, keeping the folder and free space", async () => {
    const worker = libraryWorker({ disk_free_bytes: 5 * 1024 ** 3 });
    worker.methods.set("storage.usage", () => {
      throw new Error("no");
    });
    renderLibrary(worker);
    expect(await screen.findByText("5 GB free on this disk")).toBeTruthy();
    await waitFor(() => expect(worker.count("storage.usage")).toBe(1));
    expect(screen.queryByText("Account hand stores")).toBeNull();
    expect(screen.getByText("/data/root")).toBeTruthy();
  });

  it("asks for a snapshot when opened after a finished build", async () => {
    const worker = libraryWorker({ accounts: [account("a1", "LotusPond", 100, 100, 0, true)] });
    renderLibrary(worker);
    await screen.findByText("Account hand stores");
    const before = worker.count("app.snapshot");
    act(() => worker.event({ event_code: "analysis_unverified" }));
    await waitFor(() => expect(worker.count("app.snapshot")).toBeGreaterThan(before));
  });

  it("shows Vietnamese texts", async () => {
    const worker = libraryWorker();
    renderLibrary(worker, "vi");
    expect(await screen.findByText("Chưa có dữ liệu")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Thư viện dữ liệu" })).toBeTruthy();
  });
});

describe("HelpPage", () => {
  it("opens the data folder and its logs folder", async () => {
    const worker = libraryWorker();
    renderAnalysisScreen(worker, <HelpPage />);
    fireEvent.click(await enabledButton("Data folder"));
    fireEvent.click(await enabledButton("Log folder"));
    expect(vi.mocked(revealPath).mock.calls).toEqual([["/data/root"], ["/data/root/logs"]]);
  });

  it.each(["Data folder", "Log folder"])("says the folder could not be opened when %s fails to open", async (name) => {
    vi.mocked(revealPath).mockRejectedValueOnce(new Error("no file manager"));
    renderAnalysisScreen(
      libraryWorker(),
      <>
        <HelpPage />
        <Toast />
      </>,
    );
    fireEvent.click(await enabledButton(name));
    expect((await screen.findByRole("alert")).textContent).toContain("The folder could not be opened.");
  });
});
