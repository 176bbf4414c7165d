import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearAnalysisCache, clearAnalysisFilters } from "../../analysis";
import type { FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../../analysis/testing/screen";
import { TournamentsPage } from "./TournamentsPage";
import type { TournamentEntry } from "./tournaments";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;

beforeEach(() => {
  clearAnalysisCache();
  clearAnalysisFilters();
  window.location.hash = "#/tournaments";
  worker = builtAnalysisWorker();
  transport.use(worker);
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

function entry(i: number, fields: Partial<TournamentEntry> = {}): TournamentEntry {
  return {
    source_id: `s${i}`,
    player_id: "7",
    tournament_id: `t${i}`,
    name: `Daily ${i}`,
    started: `2026-02-${String(i).padStart(2, "0")} 18:00:00`,
    is_bounty: false,
    buyin: 10,
    currency: "USD",
    buy_in: { amount: 10, currency: "USD" },
    cost: 10,
    profit: -10,
    prize_won: 0,
    usd_rate: 1,
    money_currency: "USD",
    rank: 50,
    players: 100,
    hands: 20,
    total_hands: 30,
    net_bb: -5,
    ev_bb: -2,
    ...fields,
  };
}

describe("tournaments screen", () => {
  it("shows the levels, totals, curve and the list, and opens an entry's hands", async () => {
    worker.answer("tournaments", [
      entry(1, { prize_won: 40, profit: 30, rank: 3, is_bounty: true, name: "Bounty Hunter" }),
      entry(2),
      entry(3, { entry: 2 }),
      { ...entry(4), buy_in: undefined, profit: undefined, net_bb: 4 },
    ]);
    renderAnalysisScreen(worker, <TournamentsPage />);
    await screen.findByText("Where your buy-ins pay");
    expect(screen.getByText("3 of 4 entries have buy-in and prize data.")).toBeTruthy();
    expect(screen.getByText("No level has 30 entries yet; the results per level are still mostly luck.")).toBeTruthy();
    expect(screen.getByText("Profit over time")).toBeTruthy();
    expect(screen.getByText("Longest run without a cash").nextElementSibling?.textContent).toBe("2 in a row");

    const rows = screen.getAllByRole("link", { name: /^Open the hands of/ });
    // Newest first.
    expect(rows[0].getAttribute("aria-label")).toContain("Daily 4");
    const bounty = screen.getByRole("link", { name: /Bounty Hunter/ });
    expect(bounty.getAttribute("href")).toBe("#/hands?tournament=t1&source=s1&account=7");
    expect(screen.getByText("KO")).toBeTruthy();
    expect(screen.getByText(/re-entry 2/)).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Tournament" }));
    const first = screen.getAllByRole("link", { name: /^Open the hands of/ })[0];
    expect(first.getAttribute("aria-label")).toContain("Bounty Hunter");

    fireEvent.change(screen.getByRole("searchbox", { name: "Search tournaments" }), { target: { value: "zzz" } });
    expect(screen.getByText("No tournament matches this search.")).toBeTruthy();
    const row = within(document.body).queryAllByRole("link", { name: /^Open the hands of/ });
    expect(row).toHaveLength(0);
  });

  it("shows buy-ins and profits to the cent", async () => {
    worker.answer("tournaments", [
      entry(1, { name: "Micro", buyin: 1.1, cost: 1.1, profit: -1.1, buy_in: { amount: 1.1, currency: "USD" } }),
      entry(2, { name: "Zodiac", buyin: 10.8, cost: 10.8, prize_won: 20, profit: 9.2 }),
      { ...entry(3, { name: "Listed only", buyin: 5.4 }), buy_in: undefined, profit: undefined },
    ]);
    renderAnalysisScreen(worker, <TournamentsPage />);
    await screen.findByText("Where your buy-ins pay");
    const cells = (name: string) =>
      within(screen.getByText(name, { selector: ".tn-name strong" }).closest("tr") as HTMLElement)
        .getAllByRole("cell")
        .map((c) => c.textContent);
    expect(cells("Micro").slice(2, 5)).toEqual(["$1.10", "50 / 100", "−$1.10"]);
    expect(cells("Zodiac").slice(2, 5)).toEqual(["$10.80", "50 / 100", "+$9.20"]);
    expect(cells("Listed only").slice(2, 5)).toEqual(["$5.40", "50 / 100", "—"]);
    // Totals over both paid entries: 11.90 paid, 20 won.
    const strip = screen.getByText("Buy-ins").closest(".stat-strip") as HTMLElement;
    expect(strip.textContent).toContain("$11.90");
    expect(strip.textContent).toContain("+$8.10");
  });

  it("names the level to play more once it has 30 entries", async () => {
    worker.answer(
      "tournaments",
      Array.from({ length: 30 }, (_, i) => entry(i + 1, i < 20 ? { prize_won: 25, profit: 15 } : {})),
    );
    renderAnalysisScreen(worker, <TournamentsPage />);
    expect(await screen.findByText(/^Play more at \$10–\$25: ROI \+[\d.]+% over 30 entries\.$/)).toBeTruthy();
    // 30 rows fit on one page: no pager.
    expect(screen.queryByRole("navigation", { name: "Pages" })).toBeNull();
  });

  it("shows the empty text for no entries and the failure for a failed answer", async () => {
    worker.answer("tournaments", []);
    renderAnalysisScreen(worker, <TournamentsPage />);
    expect(await screen.findByText("No tournament entries match these filters.")).toBeTruthy();
    cleanup();
    clearAnalysisCache();
    worker.answer("tournaments", () => ({ status: 500, data: { error: "boom", code: "DB_LOCKED" } }));
    renderAnalysisScreen(worker, <TournamentsPage />);
    await waitFor(() => expect(screen.getByRole("alert")).toBeTruthy());
  });
});
