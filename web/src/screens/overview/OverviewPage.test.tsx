import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearAnalysisCache, clearAnalysisFilters, setAnalysisFilters } from "../../analysis";
import type { FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../../analysis/testing/screen";
import type { Leak, SummaryAnswer } from "../../analysis/summary";
import type { JsonObject } from "../../worker";
import { OverviewPage } from "./OverviewPage";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

const META = { first_hand: "2025-11-02 09:15:00", last_hand: "2026-03-10 18:40:00" };

function leak(key: string, extra: Partial<Leak> = {}): Leak {
  return {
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
  };
}

function summary(extra: Partial<SummaryAnswer> = {}): SummaryAnswer {
  return {
    hands: 10_000,
    tournaments: 120,
    net_bb: 2000,
    ev_bb: 4000,
    stats: {
      bb100: { v: 20, n: 10_000 },
      ev_bb100: { v: 40, n: 10_000 },
      vpip: { v: 24.44, n: 10_000 },
      pfr: { v: 18.2, n: 10_000 },
      three_bet: { v: 7.1, n: 800 },
      cbet: { v: null, n: 0 },
    },
    graph: [
      { t: "2025-11-02 09:15:00", net: 0, ev: 0 },
      { t: "2026-03-10 18:40:00", net: 2000, ev: 4000 },
    ],
    money: {
      entries: 100,
      tournaments: 120,
      usd: { profit: 1234, roi: 12.5, cost: 9872, won: 11106 },
      by_currency: {},
    },
    leaks: [],
    by_position: [
      { key: "BTN", hands: 1200, net_bb: 300, ev_bb: 250, stats: { vpip: { v: 41.2 }, pfr: { v: 35 } } },
      { key: "UTG1", hands: 0, net_bb: 0, ev_bb: 0 },
    ],
    ...extra,
  };
}

let worker: FakeAnalysisWorker;

/** Answers the summary: the recent window (asked with `date_from`) and all hands. */
function answerSummary(all: SummaryAnswer, recent: SummaryAnswer = { hands: 2500, net_bb: 500, ev_bb: 250 }) {
  worker.answer("summary", (params: JsonObject) => ({ status: 200, data: params.date_from ? recent : all }));
}

beforeEach(() => {
  clearAnalysisCache();
  clearAnalysisFilters();
  window.location.hash = "#/overview";
  worker = builtAnalysisWorker();
  transport.use(worker);
  worker.answer("meta", META);
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

describe("overview", () => {
  it("shows the focus, the form of the last 30 days, key figures, money and positions", async () => {
    answerSummary(
      summary({
        leaks: [
          leak("wtsd", { severity: 3, n: 90, label: "Went to showdown" }),
          leak("fold_bb", {
            severity: 3,
            n: 400,
            status: "low",
            label: "Folds in the big blind",
            value: 20,
            low: 25,
            high: 35,
            stack_band: [10, 20],
            advice: "Defend wider.",
            filter: { pos: "BB", sit: "vs_open" },
            review_n: 372,
          }),
          leak("vpip", { severity: 1 }),
        ],
      }),
    );
    renderAnalysisScreen(worker, <OverviewPage />);
    expect(await screen.findByText("All accounts · 10,000 hands · 11/02 → 03/10")).toBeTruthy();

    // Equal severity: the leak with more hands is today's focus; its button counts the hands it opens.
    const focus = screen.getByRole("region", { name: "Today’s focus" });
    expect(within(focus).getByRole("heading", { name: /^Folds in the big blind\s*too low$/ })).toBeTruthy();
    expect(
      within(focus).getByText(/You are at 20\.0%; the target is 25\.0–35\.0%\. At 10–20 bb effective\./),
    ).toBeTruthy();
    expect(within(focus).getByText("Defend wider.")).toBeTruthy();
    expect(within(focus).getByText("2 more leaks in the check-up")).toBeTruthy();
    fireEvent.click(within(focus).getByRole("button", { name: "Review these 372 hands" }));
    expect(window.location.hash).toBe("#/hands?pos=BB&sit=vs_open");

    // The recent window starts 30 days before the last hand's day and keeps the hero and filters.
    await waitFor(() => expect(worker.getsOf("summary")).toContainEqual({ lang: "en", date_from: "2026-02-08" }));
    const form = screen.getByRole("region", { name: "Form: last 30 days" });
    expect(await within(form).findByText("Since 02/08 · 2,500 hands")).toBeTruthy();
    const evRow = within(form).getByRole("row", { name: /EV bb\/100/ });
    expect(evRow.textContent).toContain("+10.0");
    expect(evRow.textContent).toContain("+40.0");
    expect(evRow.textContent).toContain("within normal swings");
    expect(within(form).getByRole("row", { name: /Won bb\/100/ }).textContent).toContain("within normal swings");
    expect(within(form).getByText(/±32\.0 bb\/100/)).toBeTruthy();
    // Won 2,000 against EV 4,000 over 10,000 hands: 2,000 bb below is bad luck.
    expect(within(form).getByText(/2,000\.0 bb below EV is bad luck/)).toBeTruthy();

    expect(screen.getByText("120 tournaments")).toBeTruthy();
    expect(screen.getByText("24.4%")).toBeTruthy();
    expect(screen.getByText("EV +40.0 bb/100")).toBeTruthy();
    const money = screen.getByRole("region", { name: "Money" });
    expect(within(money).getByText("+$1,234")).toBeTruthy();
    expect(within(money).getByText("ROI +12.5%")).toBeTruthy();
    expect(within(money).getByText(/100 of 120 tournaments/)).toBeTruthy();

    const positions = screen.getByRole("region", { name: "By position" });
    expect(within(positions).getAllByRole("row")).toHaveLength(2); // the head and BTN; UTG+1 has no hands
    expect(within(positions).getByRole("link", { name: "Open the hands played from BTN" }).getAttribute("href")).toBe(
      "#/hands?pos=BTN",
    );
  });

  it("lists the top eight leaks too high or too low, an aggression factor without a percent sign", async () => {
    const leaks = [
      leak("af", { severity: 20, value: 2.346, low: 1.5, high: 2.0, label: "Aggression" }),
      ...Array.from({ length: 9 }, (_, i) => leak(`l${i}`, { severity: 10 - i, label: `Leak ${i}` })),
      leak("ok", { status: "ok", severity: 99, label: "Fine" }),
    ];
    answerSummary(summary({ leaks }));
    renderAnalysisScreen(worker, <OverviewPage />);
    const card = await screen.findByRole("region", { name: "Top leaks" });
    const items = within(card).getAllByRole("listitem");
    expect(items).toHaveLength(8);
    expect(items[0].textContent).toContain("2.35");
    expect(items[0].textContent).toContain("target 1.50–2.00");
    expect(items[0].textContent).not.toContain("2.35%");
    expect(within(card).queryByText("Fine")).toBeNull();
    expect(within(card).queryByText("Leak 7")).toBeNull();
    const focus = screen.getByRole("region", { name: "Today’s focus" });
    expect(within(focus).getByRole("heading", { name: /^Aggression\s*too high$/ })).toBeTruthy();
    expect(within(focus).getByText(/You are at 2\.35; the target is 1\.50–2\.00\./)).toBeTruthy();
  });

  it("offers the biggest losses when no leak stands out, and says when the last 30 days hold no hands", async () => {
    answerSummary(summary(), { hands: 0, net_bb: 0, ev_bb: 0 });
    renderAnalysisScreen(worker, <OverviewPage />);
    const focus = await screen.findByRole("region", { name: "Today’s focus" });
    expect(within(focus).getByRole("heading", { name: "No clear leak right now" })).toBeTruthy();
    fireEvent.click(within(focus).getByRole("button", { name: "Biggest losses" }));
    expect(window.location.hash).toBe("#/hands?result=lost&pot_min=30&sort=net&dir=asc");
    expect(await screen.findByText("No hands in the last 30 days of play.")).toBeTruthy();
    expect(screen.getByText("No statistic is outside its target.")).toBeTruthy();
  });

  it("asks no recent window under a date filter and shows results against EV instead", async () => {
    setAnalysisFilters({ date_from: "2026-01-01" });
    const all = summary({ net_bb: 120, ev_bb: 100, hands: 30_000 });
    worker.answer("summary", all);
    renderAnalysisScreen(worker, <OverviewPage />);
    const form = await screen.findByRole("region", { name: "Results vs all-in EV" });
    expect(within(form).queryByRole("table")).toBeNull();
    expect(within(form).getByText(/20\.0 bb above EV is luck/)).toBeTruthy();
    expect(worker.getsOf("summary").every((params) => params.date_from === "2026-01-01")).toBe(true);
  });

  it("shows money in other currencies and no money without results", async () => {
    answerSummary(
      summary({
        money: {
          entries: 3,
          tournaments: 3,
          usd: { profit: -50, roi: null, cost: 50, won: 0 },
          by_currency: { USD: { entries: 1, profit: -50, roi: -100 }, EUR: { entries: 2, profit: 75.6, roi: 37.85 } },
        },
      }),
    );
    renderAnalysisScreen(worker, <OverviewPage />);
    const money = await screen.findByRole("region", { name: "Money" });
    expect(within(money).getByText("−$50")).toBeTruthy();
    expect(within(money).queryByText(/ROI/)).toBeNull();
    expect(within(money).getByText("EUR · 2")).toBeTruthy();
    expect(within(money).getByText("+76 EUR · 37.9%")).toBeTruthy();

    cleanup();
    clearAnalysisCache();
    answerSummary(summary({ money: { entries: 0, tournaments: 4 } }));
    renderAnalysisScreen(worker, <OverviewPage />);
    expect(await screen.findByText(/No tournament results yet/)).toBeTruthy();
  });

  it.each([
    ["ANALYSIS_EMPTY", "No analysis yet"],
    ["TIMEOUT", "This page could not be loaded (TIMEOUT)."],
  ])("shows the header and the state view when the summary fails with %s", async (code, text) => {
    worker.answer("summary", () => ({ status: 200, data: { error: code } }));
    renderAnalysisScreen(worker, <OverviewPage />);
    expect(await screen.findByText(text)).toBeTruthy();
    expect(screen.getByRole("heading", { level: 1, name: "Overview" })).toBeTruthy();
    expect(screen.getByText("All accounts")).toBeTruthy();
  });

  it("reads in Vietnamese", async () => {
    answerSummary(summary());
    renderAnalysisScreen(worker, <OverviewPage />, "vi");
    expect(await screen.findByRole("heading", { level: 1, name: "Tổng quan" })).toBeTruthy();
    await waitFor(() => expect(screen.getByText("Phong độ: 30 ngày gần nhất")).toBeTruthy());
  });
});
