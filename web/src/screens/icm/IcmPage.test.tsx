import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearAnalysisCache, clearAnalysisFilters } from "../../analysis";
import { deferred, type FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../../analysis/testing/screen";
import type { JsonObject } from "../../worker";
import { IcmPage } from "./IcmPage";
import { rawAnswer, rawSpot } from "./testing/spots";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;

/** Makes `collect.results` wait for the test to settle it; `calls` holds the parameters of each call. */
function holdResults() {
  const gate = deferred<unknown>();
  const calls: JsonObject[] = [];
  const request = worker.request.bind(worker);
  worker.request = (async (method: string, params: JsonObject = {}) => {
    if (method !== "collect.results") return request(method, params);
    calls.push(params);
    return gate.promise;
  }) as typeof worker.request;
  return Object.assign(gate, { calls });
}

beforeEach(() => {
  clearAnalysisCache();
  clearAnalysisFilters();
  window.location.hash = "#/icm";
  worker = builtAnalysisWorker();
  transport.use(worker);
  worker.answer("meta", {});
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

function openIcm() {
  renderAnalysisScreen(worker, <IcmPage />);
}

describe("ICM screen", () => {
  it("leads with the mistakes and the costliest spot, and lists the spots by verdict and stage", async () => {
    worker.answer(
      "icm",
      rawAnswer([
        rawSpot({
          hand_id: "HD-big",
          verdict: "icm_mistake",
          ev_loss_usd: 12.5,
          stage: "ft",
          players_left: 7,
          players_left_exact: true,
          paid: null,
          played_at: "2026-03-08 21:05:00",
        }),
        rawSpot({ hand_id: "HD-small", verdict: "mistake", ev_loss_usd: 3 }),
        rawSpot({ hand_id: "HD-close", verdict: "marginal" }),
        rawSpot({ hand_id: "HD-fine", verdict: "good", stage: "itm" }),
      ]),
    );
    openIcm();
    const lead = await screen.findByRole("region", { name: "ICM check-up" });
    expect(lead.textContent).toContain("4 all-in decisions where payouts matter; 2 cost you $15.50");
    expect(within(lead).getByText("1 losing in chips too · 1 losing only by ICM · 1 close")).toBeTruthy();
    // The costliest spot: equity 38 against needs of 35 (chips) and 41 (ICM).
    expect(within(lead).getByText("Final table")).toBeTruthy();
    expect(within(lead).getByText("7 left")).toBeTruthy();
    expect(within(lead).getByText(/Needed 41% by ICM \(35% in chips\); you had 38%/)).toBeTruthy();
    expect(within(lead).getByText("lost $12.50")).toBeTruthy();
    expect(within(lead).getByRole("img", { name: "Equity 38%; needed 35% in chips and 41% by ICM" })).toBeTruthy();
    fireEvent.click(within(lead).getByRole("button", { name: "Review this hand" }));
    expect(window.location.hash).toBe("#/hands/HD-big");

    // The list opens on the mistakes, costliest first.
    const list = screen.getByRole("region", { name: "All spots" });
    expect(within(list).getByRole("button", { name: "Mistakes 2" }).getAttribute("aria-pressed")).toBe("true");
    let rows = within(list).getAllByRole("row").slice(1);
    expect(rows.map((row) => within(row).getAllByRole("link")[0].getAttribute("href"))).toEqual([
      "#/hands/HD-big",
      "#/hands/HD-small",
    ]);
    expect(within(rows[0]).getByText("3.0 pts short")).toBeTruthy();
    expect(within(rows[0]).getByText("−$12.50")).toBeTruthy();

    fireEvent.click(within(list).getByRole("button", { name: "All 4" }));
    rows = within(list).getAllByRole("row").slice(1);
    expect(rows).toHaveLength(4);

    // A stage tile filters the list and the chip counts; its chip clears it.
    const tiles = screen.getByRole("region", { name: "Stages" });
    const itm = within(tiles).getByRole("button", { name: /In the money/ });
    expect(itm.textContent).toContain("1 spot");
    fireEvent.click(itm);
    expect(itm.getAttribute("aria-pressed")).toBe("true");
    expect(within(list).getByRole("button", { name: "Mistakes 0" })).toBeTruthy();
    expect(within(list).getAllByRole("row")).toHaveLength(2);
    fireEvent.click(within(list).getByRole("button", { name: /Show every stage/ }));
    expect(within(list).getAllByRole("row")).toHaveLength(5);
  });

  it("shows 50 rows at a time and says when the worker cut the list", async () => {
    const spots = Array.from({ length: 500 }, () => rawSpot({ verdict: "good" }));
    worker.answer(
      "icm",
      rawAnswer(spots, { summary: { spots: 812, marginal: 3, by_stage: { bubble: { spots: 812 } } } }),
    );
    openIcm();
    const list = await screen.findByRole("region", { name: "All spots" });
    expect(within(list).getAllByRole("row")).toHaveLength(51);
    fireEvent.click(within(list).getByRole("button", { name: "Show 50 more" }));
    expect(within(list).getAllByRole("row")).toHaveLength(101);
    expect(within(list).getByText("Only the 500 costliest spots are listed.")).toBeTruthy();
    // Counted from the summary, not from the cut list.
    expect(screen.getByRole("region", { name: "ICM check-up" }).textContent).toContain("812 all-in decisions");
    expect(screen.getByText("No costly ICM mistake: your all-in decisions respect the payouts.")).toBeTruthy();
  });

  it("asks for payouts when none are known, and opens the collection when the worker starts fetching them", async () => {
    worker.answer("icm", rawAnswer([], { coverage: { tournaments_total: 12, tournaments_with_payouts: 0 } }));
    const gate = holdResults();
    openIcm();
    expect(await screen.findByRole("heading", { name: "Payouts are missing" })).toBeTruthy();
    const button = screen.getByRole("button", { name: "Update results & payouts" });
    fireEvent.click(button);
    await waitFor(() => expect(button.getAttribute("aria-busy")).toBe("true"));
    fireEvent.click(button);
    // A second click while busy asks nothing more.
    expect(gate.calls).toEqual([{}]);
    gate.resolve({ started: true });
    await waitFor(() => expect(window.location.hash).toBe("#/collect"));
  });

  it("stays on the screen when fetching payouts gives nothing", async () => {
    worker.answer("icm", rawAnswer([], { coverage: { tournaments_total: 12, tournaments_with_payouts: 0 } }));
    const gate = holdResults();
    openIcm();
    const button = await screen.findByRole("button", { name: "Update results & payouts" });
    fireEvent.click(button);
    gate.resolve(null);
    await waitFor(() => expect(button.getAttribute("aria-busy")).toBe("false"));
    expect(window.location.hash).toBe("#/icm");
  });

  it.each([
    ["no tournaments", { coverage: { tournaments_total: 0 } }, "No tournaments match these filters."],
    [
      "no spots",
      { coverage: { tournaments_total: 40, tournaments_with_payouts: 20, entries_itm: 3 } },
      "20 tournaments with payouts and 3 entries in the money, but no heads-up all-in near the money or at a final table.",
    ],
  ])("explains %s", async (_case, extra, text) => {
    worker.answer("icm", rawAnswer([], extra));
    openIcm();
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it("offers the payouts with a low coverage note", async () => {
    worker.answer(
      "icm",
      rawAnswer([rawSpot({ verdict: "mistake", ev_loss_usd: 150 })], {
        coverage: { tournaments_total: 40, tournaments_with_payouts: 20 },
      }),
    );
    openIcm();
    const lead = await screen.findByRole("region", { name: "ICM check-up" });
    expect(within(lead).getByText(/Only 20 of 40 tournaments have their payouts/)).toBeTruthy();
    expect(within(lead).getByRole("button", { name: "Update results & payouts" })).toBeTruthy();
    expect(lead.textContent).toContain("1 cost you $150");
  });

  it.each(["unknown endpoint", "not found"])("shows the not-ready box for a worker that answers %s", async (code) => {
    worker.answer("icm", () => ({ status: 200, data: { error: code } }));
    openIcm();
    expect(await screen.findByRole("heading", { name: "ICM spots are not ready yet" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Open the Data library" }));
    expect(window.location.hash).toBe("#/library");
  });

  it("shows the not-ready box for an answer without ICM members, and other failures as errors", async () => {
    worker.answer("icm", { something: "else" });
    openIcm();
    expect(await screen.findByRole("heading", { name: "ICM spots are not ready yet" })).toBeTruthy();
    cleanup();
    clearAnalysisCache();
    worker.answer("icm", () => ({ status: 500, data: {} }));
    openIcm();
    expect(await screen.findByText("This page could not be loaded (HTTP_500).")).toBeTruthy();
  });
});
