import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearAnalysisCache } from "../../analysis";
import { I18nProvider } from "../../i18n";
import {
  WorkerContext,
  WorkerError,
  initialWorkerState,
  type AccountRecord,
  type CollectJob,
  type WorkerContextValue,
  type WorkerState,
  type WorkerTransport,
} from "../../worker";
import { CollectPage } from "./CollectPage";
import type { CollectPreviewResult } from "./setup";
import { transportHook } from "../../worker/testing/transport";

// Preview and start go straight to the transport; everything else through `call`.
const fakes = {
  answer: null as null | ((method: string, params: Record<string, unknown>) => Promise<unknown>),
  requests: [] as Array<{ method: string; params: Record<string, unknown> }>,
};

const recordingTransport: WorkerTransport = {
  request: async <T,>(method: string, params: Record<string, unknown> = {}) => {
    fakes.requests.push({ method, params });
    return (fakes.answer === null ? null : await fakes.answer(method, params)) as T;
  },
  subscribe: () => () => {},
  restart: async () => {},
  alive: async () => true,
};
const transport = transportHook();

vi.mock("../../shell/native", () => ({
  requestAccessibility: vi.fn(async () => true),
  openPrivacySettings: vi.fn(async () => {}),
  revealPath: vi.fn(async () => true),
  revealDownloads: vi.fn(async () => {}),
}));

beforeEach(() => {
  transport.use(recordingTransport);
  fakes.answer = null;
  fakes.requests = [];
  clearAnalysisCache();
});
afterEach(cleanup);

const hero: AccountRecord = {
  account_id: "a1",
  nickname: "LotusPond",
  brand: "NATURAL8",
  active: true,
  coverage: { to: "2026-03-20", last_collected_at: "2026-03-20T10:00:00Z" },
};

function harness(ui: ReactElement, fields: Partial<WorkerState>) {
  const call = vi.fn(async (_method: string, _params?: Record<string, unknown>) => null);
  const restart = vi.fn(async () => {});
  let state: WorkerState = { ...initialWorkerState(), loaded: true, connection: "live", dataRoot: "/data", ...fields };
  const wrap = () => {
    const value = {
      state,
      call,
      restart,
      updateSettings: async () => {},
      resync: () => {},
      error: null,
      clearError: () => {},
      reportError: () => {},
    } as unknown as WorkerContextValue;
    return (
      <I18nProvider locale="en" timeZone="UTC">
        <WorkerContext value={value}>{ui}</WorkerContext>
      </I18nProvider>
    );
  };
  const view = render(wrap());
  return {
    call,
    restart,
    update(changes: Partial<WorkerState>) {
      state = { ...state, ...changes };
      view.rerender(wrap());
    },
  };
}

const connected = { browser: { status: "connected", since: null, kind: "safari" }, account: hero };
const button = (name: string | RegExp) => screen.getByRole("button", { name });

function preview(entries: CollectPreviewResult["entries"], totals?: Partial<CollectPreviewResult["totals"]>) {
  return {
    entries,
    totals: { new_entries: 1, existing_entries: 1, running_entries: 0, est_hands: 480, ...totals },
    from: "2026-03-19",
    to: "2026-03-29",
    tz: "UTC+7",
    history_from: "2025-09-01",
  } satisfies CollectPreviewResult;
}

describe("setup view", () => {
  it("asks to connect while the browser is closed and offers ZIP files instead", () => {
    const go = vi.fn();
    const { call } = harness(<CollectPage go={go} />, { browser: { status: "closed", since: null } });
    expect(screen.getByRole("heading", { name: "Not connected to PokerCraft" })).toBeTruthy();
    fireEvent.click(button("I've opened PokerCraft — check"));
    expect(call).toHaveBeenCalledWith("browser.open_login", {});
    fireEvent.click(button("Import ZIP files instead"));
    expect(go).toHaveBeenCalledWith("collect/zip");
    // Nothing can be collected without a login; the preview says so.
    expect(screen.getByText("Log in to PokerCraft in Safari to see what would be collected.")).toBeTruthy();
    expect((button("Start collecting") as HTMLButtonElement).disabled).toBe(true);
  });

  it("starts new hands from the lead card and shows the elapsed seconds meanwhile", async () => {
    let finish!: () => void;
    fakes.answer = (method) =>
      method === "collect.start" ? new Promise((done) => (finish = () => done(null))) : Promise.resolve(null);
    harness(<CollectPage go={vi.fn()} />, connected);
    expect(screen.getByRole("heading", { name: /^LotusPond · last collected/ })).toBeTruthy();
    fireEvent.click(button("Get new hands"));
    expect(fakes.requests.filter((r) => r.method === "collect.start")).toEqual([
      { method: "collect.start", params: { mode: "new" } },
    ]);
    expect(screen.getByText(/Finding tournaments on PokerCraft… 0s/)).toBeTruthy();
    expect((button("Get new hands") as HTMLButtonElement).disabled).toBe(true);
    await act(async () => finish());
    expect(screen.queryByText(/Finding tournaments on PokerCraft/)).toBeNull();
    expect((button("Get new hands") as HTMLButtonElement).disabled).toBe(false);
  });

  it("shows the preview table and the summary; a saved entry is skipped under new hands", async () => {
    fakes.answer = async (method) =>
      method === "collect.preview"
        ? preview([
            { entry_id: "e1", start: "2026-03-25T18:00:00Z", name: "Daily $5", hands: 120, status: "new" },
            { entry_id: "e2", start: "2026-03-26T18:00:00Z", name: "Bounty $10", hands: 360, status: "existing" },
          ])
        : null;
    harness(<CollectPage go={vi.fn()} />, connected);
    fireEvent.click(button("Check on PokerCraft"));
    expect(fakes.requests.at(-1)).toEqual({ method: "collect.preview", params: { mode: "new" } });
    await screen.findByText("Daily $5");
    expect(screen.getByText("Saved · skipped")).toBeTruthy();
    expect(screen.getByText(/^2 entries · /)).toBeTruthy();
    expect(screen.getByText("≈ 480")).toBeTruthy();
    // Another scope forgets the preview.
    fireEvent.click(screen.getByRole("radio", { name: /Date range/ }));
    expect(screen.queryByText("Daily $5")).toBeNull();
  });

  it.each([
    [
      "a worker error shows its own message",
      new WorkerError({ error_code: "JOB_RUNNING", message_key: "error.job_running", message_args: {} }),
      "A collection is already running.",
    ],
    ["any other failure is a failure to reach the collector", new Error("pipe"), "Could not reach the collector."],
  ])("%s, in the preview panel only", async (_name, failure, message) => {
    fakes.answer = async () => {
      throw failure;
    };
    const { call } = harness(<CollectPage go={vi.fn()} />, connected);
    fireEvent.click(button("Check on PokerCraft"));
    const alert = await screen.findByText(new RegExp(message.replace(/[.]/g, "\\.")));
    expect(alert.textContent).toContain("Check that PokerCraft is open in Safari, then try again.");
    expect(call).not.toHaveBeenCalledWith("collect.preview", expect.anything());
    // Changing the scope clears the problem.
    fireEvent.click(screen.getByRole("radio", { name: /Date range/ }));
    expect(screen.queryByText(new RegExp(message.replace(/[.]/g, "\\.")))).toBeNull();
  });

  it("tells of a start that failed while the preview table is shown", async () => {
    fakes.answer = async (method) => {
      if (method === "collect.start") {
        throw new WorkerError({ error_code: "JOB_RUNNING", message_key: "error.job_running", message_args: {} });
      }
      return method === "collect.preview"
        ? preview([{ entry_id: "e1", start: "2026-03-25T18:00:00Z", name: "Daily $5", hands: 120, status: "new" }])
        : null;
    };
    harness(<CollectPage go={vi.fn()} />, connected);
    fireEvent.click(button("Check on PokerCraft"));
    await screen.findByText("Daily $5");
    fireEvent.click(button("Start collecting"));
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe(
      "A collection is already running. Check that PokerCraft is open in Safari, then try again.",
    );
    expect(screen.getByText("Daily $5")).toBeTruthy();
  });

  it("does not start a range whose preview found nothing until a date changes", async () => {
    fakes.answer = async (method) =>
      method === "collect.preview" ? preview([], { new_entries: 0, existing_entries: 0 }) : null;
    harness(<CollectPage go={vi.fn()} />, connected);
    fireEvent.click(screen.getByRole("radio", { name: /Date range/ }));
    fireEvent.click(button("Check on PokerCraft"));
    await screen.findByText("No finished tournaments in these days.");
    const request = fakes.requests.at(-1);
    expect(request?.params).toMatchObject({ mode: "range" });
    expect((button("Start collecting") as HTMLButtonElement).disabled).toBe(true);
    const from = screen.getByLabelText("From") as HTMLInputElement;
    fireEvent.change(from, { target: { value: "01/31/2026" } });
    fireEvent.blur(from);
    // The box writes the day as the page does.
    expect(from.value).toBe("01/31/2026");
    expect(screen.queryByText("No finished tournaments in these days.")).toBeNull();
    expect((button("Start collecting") as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(button("Start collecting"));
    expect(fakes.requests.at(-1)).toMatchObject({
      method: "collect.start",
      params: { mode: "range", from: "2026-01-31" },
    });
  });

  it("sends ZIP files to the import screen", () => {
    const go = vi.fn();
    harness(<CollectPage go={go} />, { browser: { status: "closed", since: null } });
    fireEvent.click(screen.getByRole("radio", { name: /ZIP files/ }));
    fireEvent.click(button("Choose ZIP files"));
    expect(go).toHaveBeenCalledWith("collect/zip");
  });

  it("offers the unfinished job of another account and lists the rest as banners", () => {
    const resumable = [
      {
        job_id: "r1",
        account_id: "a2",
        account: { nickname: "Other" },
        params: { from: "2026-03-01", to: "2026-03-05" },
        counters: { hands_imported: 70 },
      },
      {
        job_id: "r2",
        account_id: "a3",
        account: { nickname: "Third" },
        params: { from: "2026-02-01", to: "2026-02-02" },
        counters: { hands_imported: 5 },
      },
    ];
    const { call } = harness(<CollectPage go={vi.fn()} />, { ...connected, resumable });
    expect(screen.getByRole("heading", { name: /^Continue the collection of Other/ })).toBeTruthy();
    expect(screen.getByText("1 more unfinished collection is listed below.")).toBeTruthy();
    fireEvent.click(screen.getAllByRole("button", { name: "Resume" })[0]);
    expect(call).toHaveBeenCalledWith("collect.resume", { job_id: "r1" });
    expect(screen.getByText(/Third · /)).toBeTruthy();
  });

  it.each([
    [5, true],
    [4, false],
  ])("with %i tournaments missing a buy-in the payouts line shows: %s", async (missing, shown) => {
    const rows = Array.from({ length: 8 }, (_, index) => ({ buy_in: index < missing ? null : 5 }));
    fakes.answer = async (method) => (method === "analysis.get" ? { status: 200, data: rows } : null);
    const { call } = harness(<CollectPage go={vi.fn()} />, {
      ...connected,
      analysis: { status: "verified", built_at: "2026-03-29T00:00:00Z" },
    });
    await waitFor(() => expect(fakes.requests.some((r) => r.method === "analysis.get")).toBe(true));
    if (shown) {
      fireEvent.click(await screen.findByRole("button", { name: "Update profit & payouts (90 days)" }));
      expect(call).toHaveBeenCalledWith("collect.results", {});
    } else {
      await act(async () => {});
      expect(screen.queryByRole("button", { name: "Update profit & payouts (90 days)" })).toBeNull();
    }
  });
});

describe("payout coverage", () => {
  it("drops an answer that arrives after the analysis was built again", async () => {
    const answers: Array<(rows: unknown) => void> = [];
    fakes.answer = (method) =>
      method === "analysis.get"
        ? new Promise((done) => answers.push((rows) => done({ status: 200, data: rows })))
        : Promise.resolve(null);
    const { update } = harness(<CollectPage go={vi.fn()} />, {
      ...connected,
      analysis: { status: "verified", built_at: "2026-03-29T00:00:00Z" },
    });
    await waitFor(() => expect(answers).toHaveLength(1));
    // A new build empties the analysis cache, so the coverage is asked again.
    clearAnalysisCache();
    update({ analysis: { status: "verified", built_at: "2026-03-29T01:00:00Z" } });
    await waitFor(() => expect(answers).toHaveLength(2));
    const gap = Array.from({ length: 6 }, () => ({ buy_in: null }));
    await act(async () => answers[0](gap));
    expect(screen.queryByRole("button", { name: "Update profit & payouts (90 days)" })).toBeNull();
    await act(async () => answers[1](gap));
    expect(screen.getByRole("button", { name: "Update profit & payouts (90 days)" })).toBeTruthy();
  });
});

const running: CollectJob = {
  job_id: "j1",
  state: "downloading",
  stage: "download",
  mode: "new",
  params: { from: "2026-03-19", to: "2026-03-29", tz: "UTC+7", started_at: "2026-03-29T10:00:00Z" },
  account: { nickname: "LotusPond", brand: "NATURAL8" },
  counters: { archives_done: 2, archives_planned: 8, aliases_unknown: 3, conflicts: 1 },
  timeline: { discover: "done", download: "active" },
};

describe("run view", () => {
  it("pauses, opens the browser and toggles the problems card", () => {
    const { call } = harness(<CollectPage go={vi.fn()} />, { job: running });
    expect(screen.getByText("Downloading original ZIP files (2/8)")).toBeTruthy();
    expect(screen.getByText(/LotusPond · NATURAL8 · new hands/)).toBeTruthy();
    fireEvent.click(button("Pause"));
    expect(call).toHaveBeenCalledWith("collect.pause", {});
    fireEvent.click(button("Open Safari"));
    expect(call).toHaveBeenCalledWith("browser.open_login", {});
    const problems = button("Problems (2)");
    expect(problems.getAttribute("aria-pressed")).toBe("false");
    fireEvent.click(problems);
    expect(problems.getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("Hands with an opponent still unnamed: 3")).toBeTruthy();
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBe("25");
  });

  it("stops or resumes a paused job; resuming waits while it is still pausing", () => {
    const { call, update } = harness(<CollectPage go={vi.fn()} />, { job: { ...running, state: "pausing" } });
    expect((button("Resume") as HTMLButtonElement).disabled).toBe(true);
    update({ job: { ...running, state: "paused" } });
    expect(screen.getByRole("heading", { name: "Paused" })).toBeTruthy();
    fireEvent.click(button("Resume"));
    expect(call).toHaveBeenCalledWith("collect.resume", { job_id: "j1" });
    fireEvent.click(button("Stop remaining work"));
    expect(call).toHaveBeenCalledWith("collect.cancel", { job_id: "j1" });
  });

  it("restarts an exited collector and resumes only once the connection is live", () => {
    const { call, restart, update } = harness(<CollectPage go={vi.fn()} />, {
      job: { ...running, state: "interrupted" },
      connection: "exited",
    });
    expect(screen.getByText("The collector stopped. Saved data is safe; restart it to continue.")).toBeTruthy();
    expect((button("Resume from last saved point") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(button("Restart collector"));
    expect(restart).toHaveBeenCalled();
    update({ connection: "live" });
    expect(screen.queryByRole("button", { name: "Restart collector" })).toBeNull();
    fireEvent.click(button("Resume from last saved point"));
    expect(call).toHaveBeenCalledWith("collect.resume", { job_id: "j1" });
  });

  it("lists the activity newest first, with the bare code for an entry without a key", () => {
    const activity = [
      {
        type: "event",
        seq: 1,
        event_code: "paused",
        message_key: "activity.paused",
        message_args: {},
        ts: "2026-03-29T10:01:00Z",
        severity: "info",
      },
      {
        type: "event",
        seq: 2,
        event_code: "odd_thing",
        message_key: null,
        message_args: {},
        ts: "2026-03-29T10:02:00Z",
        severity: "warn",
      },
    ] as WorkerState["activity"];
    harness(<CollectPage go={vi.fn()} />, { job: running, activity });
    const items = within(screen.getByRole("complementary")).getAllByRole("listitem");
    expect(items.map((item) => item.textContent)).toEqual(["10:02 odd_thing", "10:01 Paused — progress saved"]);
  });

  it("says so when there is no activity yet", () => {
    harness(<CollectPage go={vi.fn()} />, { job: running });
    expect(screen.getByText("Nothing yet.")).toBeTruthy();
  });
});

describe("needs-you view", () => {
  const needs: CollectJob = {
    ...running,
    state: "needs_user",
    issue: {
      incident_id: "i1",
      error_code: "DISK_FULL",
      message_key: "incident.DISK_FULL",
      message_args: { free_gb: 1 },
      actions: [],
      severity: "error",
      since: "2026-03-29T11:00:00Z",
    },
  };

  it("pauses for later or stops for good, and names the code", () => {
    const { call } = harness(<CollectPage go={vi.fn()} />, { job: needs });
    expect(screen.getByText("Technical details · DISK_FULL")).toBeTruthy();
    fireEvent.click(button("Pause, continue later"));
    expect(call).toHaveBeenCalledWith("collect.pause", {});
    fireEvent.click(button("Stop this collection for good"));
    expect(call).toHaveBeenCalledWith("collect.cancel", { job_id: "j1" });
  });

  it("shows nothing for a job without an issue", () => {
    const { call } = harness(<CollectPage go={vi.fn()} />, { job: { ...needs, issue: null } });
    expect(document.querySelector(".collect-page")).toBeNull();
    expect(call).not.toHaveBeenCalled();
  });
});

describe("result view", () => {
  const finished: CollectJob = {
    ...running,
    state: "completed_with_issues",
    result: {
      entries: 4,
      hands_imported: 900,
      hands_duplicate: 12,
      hands_named: 450,
      hands_scoped: 900,
      new_opponents: 33,
      account_total: 5000,
      account_total_before: 4100,
      duration_seconds: 600,
      blocked_seconds: 0,
      analysis: { verified: true, pending: false, added: 900 },
      issues: [
        { kind: "name_conflicts", count: 2 },
        { kind: "awaiting_proof", hands: 7 },
      ],
    },
  };

  it("shows the outcome, its issues and next steps; Collect more goes back to the setup", () => {
    const go = vi.fn();
    harness(<CollectPage go={go} />, { job: finished, ...connected });
    expect(screen.getByRole("heading", { name: /Collection finished/ })).toBeTruthy();
    expect(screen.getByText("2 items to check")).toBeTruthy();
    expect(screen.getByText("The analysis is updated and verified: +900 hands.")).toBeTruthy();
    fireEvent.click(button("View evidence"));
    expect(go).toHaveBeenCalledWith("library");
    fireEvent.click(button(/Review your last 11 days/));
    expect(go).toHaveBeenCalledWith("overview");
    fireEvent.click(screen.getAllByRole("button", { name: "Collect more" })[1]);
    expect(screen.getByRole("heading", { name: "Collect hands" })).toBeTruthy();
  });

  it("shows a stopped job with the hands it kept, and a new job after an acknowledged one", () => {
    const stopped: CollectJob = { ...running, state: "cancelled", counters: { hands_imported: 42 } };
    const { update } = harness(<CollectPage go={vi.fn()} />, { job: stopped, ...connected });
    expect(screen.getByRole("heading", { name: "Collection stopped" })).toBeTruthy();
    expect(screen.getByText("Stopped on request. 42 imported hands are kept.")).toBeTruthy();
    fireEvent.click(button("Collect more"));
    expect(screen.getByRole("heading", { name: "Collect hands" })).toBeTruthy();
    update({ job: { ...running, job_id: "j2", state: "failed", result: null } });
    expect(screen.getByRole("heading", { name: "Collection failed" })).toBeTruthy();
  });
});
