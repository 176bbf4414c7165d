import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearAnalysisCache, clearAnalysisFilters } from "../../analysis";
import { ok, type FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../../analysis/testing/screen";
import type { JsonObject } from "../../worker";
import { ActionProfitPage } from "./ActionProfitPage";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;

const summary = {
  total: { n: 120, hands: 90, mean: 0.42, ci_lo: -0.1, ci_hi: 0.9 },
  groups: [
    {
      key: "bet",
      n: 80,
      hands: 70,
      positive: 55,
      mean: 0.8,
      ci_lo: 0.1,
      ci_hi: 1.5,
      median: 0.5,
      p10: -3,
      p90: 4,
      sample: "ok",
    },
    {
      key: "check",
      n: 12,
      hands: 12,
      positive: null,
      mean: -0.2,
      ci_lo: null,
      ci_hi: null,
      median: 0,
      p10: -1,
      p90: 1,
      sample: "very_small",
    },
  ],
  status: {
    state: "partial",
    coverage: {
      valid: 900,
      excluded: 3,
      no_decisions: 40,
      not_built: 12,
      reasons: { POT_MISMATCH: 2, UNKNOWN_ACTION: 1 },
    },
  },
};

beforeEach(() => {
  clearAnalysisCache();
  clearAnalysisFilters();
  window.location.hash = "#/actionprofit";
  worker = builtAnalysisWorker();
  transport.use(worker);
  worker.answer("meta", {});
  worker.answer("action_profit/matrix", (params: JsonObject) =>
    ok({
      spots: [
        {
          spot: "cbet_opp",
          n: 100,
          acts: {
            bet: { n: 80, freq: 80, mean: params.ap_subject === "pool" ? 0.35 : 1.5, ci_lo: 0.2, ci_hi: 2.8 },
            check: { n: 20, freq: 20, mean: -0.5 },
          },
        },
      ],
    }),
  );
  worker.answer("action_profit/summary", summary);
  worker.answer("action_profit/occurrences", (params: JsonObject) =>
    ok({
      items: [
        {
          hand_id: "HD 7",
          seq: 14,
          played_at: "2026-03-08 21:05:00",
          tournament: "Sunday Special",
          position: "BTN",
          cards: "Ah Kd",
          board: "Th 9s 2c",
          act: "bet",
          tag: "cbet",
          size_bucket: "p30_45",
          all_in: false,
          spot: "cbet_opp",
          pot_bb: 6.5,
          ap_bb: 5.25,
          net_bb: 4.1,
        },
      ],
      total: 120,
      hands: 90,
      size: Number(params.size),
    }),
  );
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

describe("Action Profit screen", () => {
  it("shows the status, the matrix with the pool's means, the groups and the decisions one by one", async () => {
    renderAnalysisScreen(worker, <ActionProfitPage />);
    const matrix = await screen.findByRole("region", { name: "Spots and actions" });
    const bet = within(matrix).getByRole("button", {
      name: "C-bet chance, Bet: 80.0% of 100 decisions, +1.50 BB per decision",
    });
    expect(bet.textContent).toContain("pool +0.4");
    expect(bet.getAttribute("style")).toContain("--ap-tint: 11%");
    expect(within(matrix).getByRole("button", { name: /C-bet chance, Check/ }).className).toContain("thin");
    expect(screen.getByText("Not worked out yet: 12 hands. The numbers are partial.")).toBeTruthy();
    expect(
      screen.getByText(
        "900 hands counted · 3 left out · 40 without a decision · left out: pot does not add up 2, unknown line 1",
      ),
    ).toBeTruthy();
    expect(worker.getsOf("action_profit/matrix")).toContainEqual({ lang: "en", ap_street: "FLOP", ap_subject: "pool" });

    const detail = screen.getByRole("region", { name: "Detail" });
    expect(within(detail).getByText("120 decisions in 90 hands · +0.42 BB per decision")).toBeTruthy();
    expect(within(detail).getByText("very small sample")).toBeTruthy();

    const decisions = screen.getByRole("region", { name: "Decisions one by one" });
    const link = within(decisions).getByRole("link", { name: "Open hand HD 7 at this decision" });
    expect(link.getAttribute("href")).toBe("#/hands/HD%207?at=14");
    expect(within(decisions).getByText("C-bet · 30–45% pot")).toBeTruthy();
    expect(within(decisions).getByText("120 decisions in 90 hands")).toBeTruthy();
    expect(worker.getsOf("action_profit/occurrences")[0]).toMatchObject({
      sort: "time",
      dir: "desc",
      page: 1,
      size: 50,
    });

    fireEvent.click(bet);
    expect(window.location.hash).toBe("#/actionprofit?ap_spot=cbet_opp&ap_act=bet");
    await waitFor(() =>
      expect(worker.getsOf("action_profit/summary").some((params) => params.ap_spot === "cbet_opp")).toBe(true),
    );
    await waitFor(() =>
      expect(
        within(matrix)
          .getByRole("button", { name: /C-bet chance, Bet/ })
          .getAttribute("aria-pressed"),
      ).toBe("true"),
    );
    fireEvent.click(within(detail).getByRole("row", { name: "Bet: filter on this" }));
    expect(window.location.hash).toBe("#/actionprofit?ap_spot=cbet_opp&ap_act=bet");
  });

  it("changes street without carrying the selection, and moves the occurrences to page 2 as occ_page 1", async () => {
    window.location.hash = "#/actionprofit?ap_spot=cbet_opp&ap_act=bet&ap_suits=mono";
    renderAnalysisScreen(worker, <ActionProfitPage />);
    const decisions = await screen.findByRole("region", { name: "Decisions one by one" });
    fireEvent.click(within(decisions).getByRole("button", { name: "Next page" }));
    expect(window.location.hash).toBe("#/actionprofit?ap_spot=cbet_opp&ap_act=bet&ap_suits=mono&occ_page=1");
    await waitFor(() =>
      expect(worker.getsOf("action_profit/occurrences").some((params) => params.page === 2)).toBe(true),
    );
    const filters = screen.getByRole("region", { name: "Spot filters" });
    // An advanced filter with a value keeps its section open.
    expect(within(filters).getByRole("group", { name: "Suits" })).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: "Preflop" }));
    expect(window.location.hash).toBe("#/actionprofit?ap_suits=mono&ap_street=PREFLOP");
    await waitFor(() => expect(within(filters).queryByRole("group", { name: "Suits" })).toBeNull());
    expect(
      worker
        .getsOf("action_profit/matrix")
        .filter((params) => params.ap_street === "PREFLOP")
        .every((params) => params.ap_suits === undefined),
    ).toBe(true);
  });

  it("asks everything again on reload", async () => {
    renderAnalysisScreen(worker, <ActionProfitPage />);
    await screen.findByRole("region", { name: "Spots and actions" });
    const before = worker.getsOf("action_profit/summary").length;
    fireEvent.click(screen.getByRole("button", { name: "Reload" }));
    await waitFor(() => expect(worker.getsOf("action_profit/summary").length).toBeGreaterThan(before));
  });

  it("shows a failure of the matrix in place of the screen", async () => {
    worker.answer("action_profit/matrix", () => ({ status: 503, data: {} }));
    renderAnalysisScreen(worker, <ActionProfitPage />);
    expect(await screen.findByText("This page could not be loaded (HTTP_503).")).toBeTruthy();
  });
});
