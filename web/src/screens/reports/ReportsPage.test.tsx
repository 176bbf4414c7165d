import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearAnalysisCache, clearAnalysisFilters, setAnalysisFilters } from "../../analysis";
import type { FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../../analysis/testing/screen";
import type { Leak, SummaryAnswer } from "../../analysis/summary";
import type { JsonObject } from "../../worker";
import type { ReportsAnswer } from "./reports";
import { ReportsPage } from "./ReportsPage";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

const leak = (key: string, extra: Partial<Leak> = {}): Leak => ({
  key,
  label: key.toUpperCase(),
  status: "high",
  severity: 1,
  value: 30,
  low: 18,
  high: 24,
  n: 100,
  min_n: 50,
  ...extra,
});

const LEAKS = [
  leak("af", {
    label: "Aggression",
    value: 2.346,
    low: 1.5,
    high: 2,
    severity: 9,
    advice: "Call more.",
    filter: { flags: "saw_flop" },
    // The hands its filter opens, more than its sample.
    review_n: 140,
  }),
  leak("vpip", { label: "VPIP", severity: 4, stack_band: [10, 20] }),
  leak("pfr", { label: "PFR", status: "ok", value: 20 }),
  leak("cbet", { label: "C-bet", status: "ok", value: 60, low: 50, high: 70, n: 40 }),
  leak("wtsd", { label: "WTSD", status: "insufficient", n: 12, min_n: 80 }),
];

function summary(extra: Partial<SummaryAnswer> = {}): SummaryAnswer {
  return {
    hands: 30_000,
    net_bb: 120,
    ev_bb: 100,
    leaks: LEAKS,
    by_stack: [
      {
        key: "10-15",
        hands: 80,
        net_bb: -12,
        ev_bb: 3,
        stats: { bb100: { v: -15 }, ev_bb100: { v: 3.75 }, vpip: { v: 22 }, pfr: { v: 18 } },
      },
    ],
    by_table: [],
    ...extra,
  };
}

const REPORTS: ReportsAnswer = {
  matrix: [
    { pos: "BTN", sit: "unopened", n: 400, r: 160, c: 0, x: 0, f: 240, allin: 0, net_bb: 220, ev_bb: 200 },
    { pos: "CO", sit: "vs_open", n: 29, r: 3, c: 6, x: 0, f: 20, allin: 1, net_bb: -14, ev_bb: -10 },
    { pos: "UTG", sit: "unopened", n: 350, r: 50, c: 0, x: 0, f: 300, allin: 0, net_bb: -80, ev_bb: -70 },
  ],
  vs_open: [{ pos: "BB", vs: "BTN", n: 50, r: 5, c: 20, f: 25, allin: 0, net_bb: -30 }],
  by_level: [
    { grp: "6-10", hands: 200, tournaments: 20, net_bb: 50, ev_bb: 40, bb100: 25, ev_bb100: 20, vpip: 22.5, pfr: 18 },
    { grp: "1-5", hands: 300, tournaments: 30, net_bb: -60, ev_bb: -20, bb100: -20, ev_bb100: -6.7, vpip: 25, pfr: 19 },
  ],
  by_buyin: [{ grp: "USD 5.0", hands: 500, tournaments: 50, net_bb: -10, bb100: -2 }],
  by_tournament_name: [],
  postflop_by_position: [
    {
      key: "BTN",
      hands: 90,
      stats: {
        cbet: { v: 62.5, n: 40 },
        fold_to_cbet: { v: 40, n: 10 },
        af: { v: 2.5, n: 30 },
        wtsd: { v: 28 },
        wsd: { v: 52 },
        bb100: { v: 12.3 },
      },
    },
  ],
  by_hand_class_worst: [
    { cls: "AKo", net_bb: -120, ev_bb: -40, n: 12 },
    { cls: "QQ", net_bb: -60, ev_bb: 10, n: 8 },
  ],
};

let worker: FakeAnalysisWorker;

beforeEach(() => {
  clearAnalysisCache();
  clearAnalysisFilters();
  window.location.hash = "#/reports";
  worker = builtAnalysisWorker();
  transport.use(worker);
  worker.answer("meta", { first_hand: "2025-11-02 09:15:00", last_hand: "2026-03-10 18:40:00" });
  worker.answer("reports", REPORTS);
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

function answerSummary(all: SummaryAnswer, recent: SummaryAnswer) {
  worker.answer("summary", (params: JsonObject) => ({ status: 200, data: params.date_from ? recent : all }));
}

const RECENT = summary({
  hands: 2000,
  leaks: [
    leak("af", { value: 3.5, low: 1.5, high: 2 }), // 1.15 further off: worse
    leak("cbet", { status: "high", value: 76, low: 50, high: 70 }), // off target lately: worse
  ],
});

describe("hero analysis", () => {
  it("checks up every leak with its recent trend", async () => {
    answerSummary(summary(), RECENT);
    renderAnalysisScreen(worker, <ReportsPage />);
    const checkup = await screen.findByRole("region", { name: "Check-up" });
    expect(checkup.textContent).toContain("2to fix");
    expect(checkup.textContent).toContain("2on target");
    expect(checkup.textContent).toContain("1too few hands");
    // 30,000 hands: won 120 against EV 100 is 20 bb above, past the 15 bb margin.
    expect(within(checkup).getByText(/20\.0 bb of good luck/)).toBeTruthy();
    expect(await within(checkup).findByText(/since 02\/08/)).toBeTruthy();

    const fix = screen.getByRole("region", { name: "To fix" });
    const items = within(fix).getAllByRole("listitem");
    expect(items[0].textContent).toContain("Aggression");
    expect(items[0].textContent).toContain("2.35");
    expect(items[0].textContent).not.toContain("2.35%");
    expect(items[0].textContent).toContain("0.35 off the target 1.50–2.00");
    expect(within(items[0]).getByText("worse lately (3.50)").closest("[title]")?.getAttribute("title")).toBe(
      "Your value in the last 30 days of play",
    );
    expect(within(items[0]).getByRole("img", { name: "2.35 against a target of 1.50–2.00" })).toBeTruthy();
    expect(within(items[0]).getByRole("link", { name: "Review the 140 hands" }).getAttribute("href")).toBe(
      "#/hands?flags=saw_flop",
    );
    expect(items[1].textContent).toContain("6.0% off the target 18.0–24.0%");
    expect(items[1].textContent).toContain("10–20 bb");
    expect(within(fix).getByText(/hollow dot: the last 30 days/)).toBeTruthy();

    // Good leaks trending worse come first, with their trend; the others without one.
    const good = screen.getByRole("region", { name: "On target" });
    const goodItems = within(good).getAllByRole("listitem");
    expect(goodItems[0].textContent).toContain("C-bet");
    expect(goodItems[0].textContent).toContain("worse lately (76.0%)");
    expect(goodItems[1].textContent).not.toContain("lately");
    expect(screen.getByText("Too few hands to judge (1)")).toBeTruthy();
    expect(screen.getByText("12 of 80 hands")).toBeTruthy();
  });

  it("shows where the player wins and loses and the preflop matrix", async () => {
    answerSummary(summary(), RECENT);
    renderAnalysisScreen(worker, <ReportsPage />);
    const spots = await screen.findByRole("region", { name: "Where you win and lose" });
    const win = within(spots).getByRole("button", { name: /BTN · Unopened/ });
    expect(win.textContent).toContain("+200 bb");
    expect(win.textContent).toContain("+50.0 bb/100 · n = 400");
    expect(within(spots).getByRole("button", { name: /UTG · Unopened/ }).textContent).toContain("−70 bb");
    fireEvent.click(win);
    expect(window.location.hash).toBe("#/hands?pos=BTN&sit=unopened");

    const details = screen.getByRole("region", { name: "Details" });
    const thin = within(details).getByRole("button", { name: /^CO · Vs open: / });
    expect(thin.className).toContain("thin");
    expect(thin.getAttribute("aria-label")).toBe(
      "CO · Vs open: Raise 10% · Call 21% · Fold 69% · All-in 3% · n=29 · −14 bb · EV −10 bb. Open the hands",
    );
    expect(within(details).getByRole("button", { name: /^BTN · Unopened: / }).className).not.toContain("thin");
  });

  it("keeps the results grouping in the route and opens the hands of a row", async () => {
    answerSummary(summary(), RECENT);
    renderAnalysisScreen(worker, <ReportsPage />);
    const details = await screen.findByRole("region", { name: "Details" });
    fireEvent.click(within(details).getByRole("radio", { name: "Results" }));
    let rows = within(details).getAllByRole("row").slice(1);
    expect(rows.map((row) => (row as HTMLTableRowElement).cells[0].textContent)).toEqual(["Levels 1-5", "Levels 6-10"]);

    fireEvent.click(within(details).getByRole("radio", { name: "Buy-in" }));
    await waitFor(() => expect(window.location.hash).toBe("#/reports?rtab=buyin"));
    rows = within(details).getAllByRole("row").slice(1);
    expect(within(rows[0]).getByRole("link", { name: "USD 5" }).getAttribute("href")).toBe(
      "#/hands?currency=USD&buyin_min=5&buyin_max=5",
    );

    fireEvent.click(within(details).getByRole("radio", { name: "Stack" }));
    await waitFor(() => expect(window.location.hash).toBe("#/reports?rtab=stack"));
    expect(within(details).getByRole("link", { name: "10-15 bb" })).toBeTruthy();
    expect(within(details).queryByRole("columnheader", { name: "Tournaments" })).toBeNull();

    fireEvent.click(within(details).getByRole("radio", { name: "Level" }));
    await waitFor(() => expect(window.location.hash).toBe("#/reports"));
  });

  it("opens on the results kept in the route", async () => {
    window.location.hash = "#/reports?rtab=table";
    answerSummary(summary(), RECENT);
    renderAnalysisScreen(worker, <ReportsPage />);
    const details = await screen.findByRole("region", { name: "Details" });
    expect(within(details).getByRole("radio", { name: "Table size" }).getAttribute("aria-checked")).toBe("true");
    expect(within(details).getByText("No hands match these filters.")).toBeTruthy();
  });

  it("shows postflop play and the costliest hands", async () => {
    answerSummary(summary(), RECENT);
    renderAnalysisScreen(worker, <ReportsPage />);
    const details = await screen.findByRole("region", { name: "Details" });
    fireEvent.click(within(details).getByRole("radio", { name: "Postflop" }));
    const row = within(details).getAllByRole("row")[1] as HTMLTableRowElement;
    expect([...row.cells].map((cell) => cell.textContent)).toEqual([
      "BTN",
      "90",
      "62.5",
      "40.0",
      "2.50",
      "28.0",
      "52.0",
      "+12.3",
    ]);
    expect(within(row).getByRole("link").getAttribute("href")).toBe("#/hands?pos=BTN&flags=saw_flop");

    fireEvent.click(within(details).getByRole("radio", { name: "Costliest hands" }));
    const worst = within(details).getByRole("button", { name: "AKo: −120 bb, EV −40 bb, n=12. Open the hands" });
    fireEvent.click(worst);
    expect(window.location.hash).toBe("#/hands?cards=AKo");
  });

  it("has no trends and no recent note under a date filter", async () => {
    setAnalysisFilters({ date_to: "2026-03-01" });
    worker.answer("summary", summary());
    renderAnalysisScreen(worker, <ReportsPage />);
    const fix = await screen.findByRole("region", { name: "To fix" });
    expect(within(fix).queryByText(/lately/)).toBeNull();
    expect(within(fix).queryByText(/hollow dot/)).toBeNull();
    expect(screen.queryByText(/Trends compare/)).toBeNull();
    expect(
      worker.getsOf("summary").every((params) => params.date_to === "2026-03-01" && params.date_from === undefined),
    ).toBe(true);
  });

  it("says when no hands match, and shows failures in place", async () => {
    worker.answer("summary", summary({ hands: 0, leaks: [] }));
    renderAnalysisScreen(worker, <ReportsPage />);
    expect(await screen.findByText("No hands match these filters.")).toBeTruthy();
    cleanup();
    clearAnalysisCache();
    worker.answer("reports", () => ({ status: 200, data: { error: "TIMEOUT" } }));
    renderAnalysisScreen(worker, <ReportsPage />);
    expect(await screen.findByText("This page could not be loaded (TIMEOUT).")).toBeTruthy();
    expect(screen.getByRole("heading", { level: 1, name: "Hero analysis" })).toBeTruthy();
  });
});
