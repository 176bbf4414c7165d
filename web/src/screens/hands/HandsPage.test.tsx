import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearAnalysisCache } from "../../analysis";
import { ok, type FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import type { JsonObject } from "../../worker";
import { HandsPage } from "./HandsPage";
import { HANDS_LIST_STORAGE_KEY } from "./listQuery";
import { listAnswer, listItem } from "./testing/hands";
import { analysisWorker, renderScreen } from "./testing/screen";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;

/** `hands` answers by request: the main list, the work queue's counts and the reviewed counts. */
type HandsHandler = (params: JsonObject) => unknown;

function answerHands(list: HandsHandler, counts: HandsHandler = () => listAnswer([], 0)) {
  worker.answer("hands", (params: JsonObject) => (params.size === 1 ? ok(counts(params)) : ok(list(params))));
}

beforeEach(() => {
  clearAnalysisCache();
  window.sessionStorage.clear();
  window.location.hash = "#/hands";
  worker = analysisWorker();
  transport.use(worker);
  worker.answer("meta", { review_tags: ["review", "mistake", "bluff"] });
  worker.answer("summary", { leaks: [] });
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

function openList(hash = "#/hands") {
  window.location.hash = hash;
  renderScreen(worker, <HandsPage />);
}

const mainListGets = () => worker.getsOf("hands").filter((params) => params.size === 50);

describe("hands list", () => {
  it("asks for the route's page with its filters and keeps the query for the hand pages", async () => {
    answerHands(() => listAnswer([listItem("HD-7")], 120));
    openList("#/hands?position=BTN&result=lost&page=2&sort=pot&dir=asc");
    expect(await screen.findByText("All accounts · 120 hands · won −15.5 bb · EV +2.3 bb")).toBeTruthy();
    expect(mainListGets().at(-1)).toEqual({
      lang: "en",
      pos: "BTN",
      result: "lost",
      sort: "pot",
      dir: "asc",
      page: 2,
      size: 50,
    });
    expect(JSON.parse(window.sessionStorage.getItem(HANDS_LIST_STORAGE_KEY) ?? "{}")).toEqual({
      position: "BTN",
      result: "lost",
      page: "2",
      sort: "pot",
      dir: "asc",
    });
  });

  it("shows a hand's row and opens the hand from it", async () => {
    answerHands(() =>
      listAnswer([listItem("HD-7", { tags: ["mistake"], note: "Too loose", equity: null }), listItem("HD-8")]),
    );
    openList();
    const link = await screen.findByRole("link", { name: "Open the hand of 03/10 18:40 (HD-7)" });
    const row = link.closest("tr")!;
    expect(within(row).getByText("Vs open (CO)")).toBeTruthy();
    expect(within(row).getByText("Mistake")).toBeTruthy();
    expect(within(row).getByRole("img", { name: "Has a note" }).getAttribute("title")).toBe("Too loose");
    expect(within(row).getAllByText("—").length).toBeGreaterThan(0);
    const other = screen.getByRole("link", { name: "Open the hand of 03/10 18:40 (HD-8)" }).closest("tr")!;
    expect(within(other).getByTitle("Equity at the all-in: 81%").textContent).toBe("+2.3");
    fireEvent.click(row);
    expect(window.location.hash).toBe("#/hands/HD-7");
  });

  it("sorts by a column, descending first and ascending on the second click, back on page 1", async () => {
    answerHands(() => listAnswer([listItem("HD-7")], 120));
    openList("#/hands?result=lost&page=3");
    fireEvent.click(await screen.findByRole("button", { name: "Pot" }));
    expect(window.location.hash).toBe("#/hands?result=lost&sort=pot&dir=desc");
    fireEvent.click(await screen.findByRole("button", { name: "Pot ↓" }));
    expect(window.location.hash).toBe("#/hands?result=lost&sort=pot&dir=asc");
    expect(await screen.findByRole("button", { name: "Pot ↑" })).toBeTruthy();
  });

  it("returns to page 1 with no filters when the only chip is removed, and presses All", async () => {
    answerHands(() => listAnswer([listItem("HD-7")], 120));
    openList("#/hands?flags=showdown&page=2");
    const chips = await screen.findByRole("list", { name: "Active filters" });
    expect(within(chips).getByText("Spot: showdown")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Showdowns" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(within(chips).getByRole("button", { name: "Remove the filter Spot" }));
    expect(window.location.hash).toBe("#/hands");
    await waitFor(() => expect(screen.getByRole("button", { name: "All" }).getAttribute("aria-pressed")).toBe("true"));
    expect(screen.queryByRole("list", { name: "Active filters" })).toBeNull();
  });

  it("reads filter chips in words", async () => {
    answerHands(() => listAnswer([listItem("HD-7")], 1));
    openList("#/hands?pos=BTN,UTG1&sit=vs_3bet&allin=1&date_from=2026-03-04&stack_max=25&chart=open_raise_co&leak=x");
    const chips = await screen.findByRole("list", { name: "Active filters" });
    expect(
      within(chips)
        .getAllByRole("listitem")
        .map((item) => item.textContent),
    ).toEqual([
      "Position: BTN, UTG+1",
      "Preflop: Vs 3-bet",
      "All-in: Yes",
      "From: 03/04",
      "Stack at most: 25bb",
      "Chart: open raise co",
      "leak: x",
    ]);
  });

  it("leaves out the filters it cannot read, names them with their chips in view, and removes them", async () => {
    // Enough hands for the route's page 2: the list stays on it once they come.
    answerHands(() => listAnswer([listItem("HD-7")], 120));
    openList("#/hands?date_from=2026-13-45&stack_min=abc&sort=bogus&result=lost&page=2");
    const chips = await screen.findByRole("list", { name: "Active filters" });
    await waitFor(() => expect(mainListGets().length).toBeGreaterThan(0));
    expect(mainListGets().at(-1)).toEqual({ lang: "en", result: "lost", sort: "time", dir: "desc", page: 2, size: 50 });
    const items = within(chips).getAllByRole("listitem");
    expect(items.map((item) => item.textContent)).toEqual(["From: 2026-13-45", "Stack at least: abc", "Result: Lost"]);
    expect(items.map((item) => item.classList.contains("is-wrong"))).toEqual([true, true, false]);
    const warning = screen.getByRole("alert");
    expect([...warning.querySelectorAll("p")].map((line) => line.textContent)).toEqual([
      "From: “2026-13-45” is not a date, so it is left out.",
      "Stack at least: “abc” is not a number, so it is left out.",
      "Sort: “bogus” is not one of the choices, so it is left out.",
    ]);
    fireEvent.click(within(warning).getByRole("button", { name: "Remove from the filters" }));
    expect(window.location.hash).toBe("#/hands?result=lost");
  });

  it("replaces the whole query with a quick view", async () => {
    answerHands(() => listAnswer([listItem("HD-7")], 1));
    openList("#/hands?q=HD-7&page=4");
    fireEvent.click(await screen.findByRole("button", { name: "Unluckiest all-ins" }));
    expect(window.location.hash).toBe("#/hands?allin=1&sort=luck&dir=asc");
  });

  it("searches a hand id on Enter or when the field is left, only when it changed", async () => {
    // Enough hands for the route's page 2: the list stays on it once they come.
    answerHands(() => listAnswer([listItem("HD-7")], 120));
    openList("#/hands?tag=bluff&page=2");
    const field = await screen.findByRole("searchbox", { name: "Find a hand" });
    fireEvent.blur(field);
    expect(window.location.hash).toBe("#/hands?tag=bluff&page=2");
    fireEvent.change(field, { target: { value: "  HD-9 " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(window.location.hash).toBe("#/hands?tag=bluff&q=HD-9");
  });

  it("filters by a review tag", async () => {
    answerHands(() => listAnswer([listItem("HD-7")], 1));
    openList("#/hands?page=2");
    const select = await screen.findByRole("combobox", { name: "Review tag" });
    await waitFor(() => expect(within(select).getAllByRole("option")).toHaveLength(4));
    fireEvent.change(select, { target: { value: "bluff" } });
    expect(window.location.hash).toBe("#/hands?tag=bluff");
  });

  it.each([
    [50, null],
    [51, "Page 1 of 2"],
  ])("with %i hands shows the pager %j", async (total, text) => {
    answerHands(() => listAnswer([listItem("HD-7")], total));
    openList();
    await screen.findByRole("link", { name: /HD-7/ });
    if (text === null) {
      expect(screen.queryByRole("navigation", { name: "Pages" })).toBeNull();
      return;
    }
    const pager = screen.getByRole("navigation", { name: "Pages" });
    expect(within(pager).getByText(text)).toBeTruthy();
    expect(within(pager).getByRole("button", { name: "Previous page" })).toHaveProperty("disabled", true);
    fireEvent.click(within(pager).getByRole("button", { name: "Next page" }));
    expect(window.location.hash).toBe("#/hands?page=2");
  });

  it("moves a page beyond the end of the list to its last page", async () => {
    answerHands((params) => listAnswer(params.page === 2 ? [listItem("HD-51")] : [], 51));
    openList("#/hands?result=lost&page=7");
    await waitFor(() => expect(window.location.hash).toBe("#/hands?result=lost&page=2"));
    expect(await screen.findByRole("link", { name: /HD-51/ })).toBeTruthy();
  });

  it("shows the review progress of the list unless it filters by review", async () => {
    answerHands(
      () => listAnswer([listItem("HD-7")], 120),
      (params) => listAnswer([], params.reviewed === "1" ? 3 : 120),
    );
    openList("#/hands?result=lost");
    expect(await screen.findByText("3 of 120 hands reviewed (2.5%)")).toBeTruthy();
    const reviewedAsk = worker.getsOf("hands").find((params) => params.reviewed === "1" && params.result === "lost");
    expect(reviewedAsk).toMatchObject({ size: 1 });
    cleanup();
    openList("#/hands?reviewed=1");
    await screen.findByRole("link", { name: /HD-7/ });
    expect(screen.queryByText(/hands reviewed/)).toBeNull();
  });

  it("counts the review progress of a one-hand list in the singular", async () => {
    answerHands(() => listAnswer([listItem("HD-7")], 1));
    openList();
    expect(await screen.findByText("0 of 1 hand reviewed (0.0%)")).toBeTruthy();
  });

  it("says when no hand matches", async () => {
    answerHands(() => listAnswer([], 0));
    openList("#/hands?q=nothing");
    expect(await screen.findByText("No hands match these filters.")).toBeTruthy();
    expect(screen.queryByRole("heading", { name: "Worth reviewing" })).toBeNull();
  });

  it("shows the analysis failure in place of the table", async () => {
    worker.answer("hands", () => ok({ error: "ANALYSIS_BROKEN" }));
    openList();
    expect(await screen.findByText("This page could not be loaded (ANALYSIS_BROKEN).")).toBeTruthy();
  });
});

describe("worth reviewing", () => {
  const newest = listItem("HD-9", { played_at: "2026-03-10 23:10", ev_bb: 12.5, net_bb: -20 });

  function countsBy(params: JsonObject) {
    if (params.result === "lost" && params.pot_min === "30") return listAnswer([], params.reviewed === "1" ? 4 : 12);
    if (params.allin === "1") return listAnswer([newest], 7);
    // Every hand of the last day is reviewed.
    if (params.date_from === "2026-03-10") return listAnswer([], 25);
    if (params.pos === "SB") return listAnswer([], params.reviewed === "1" ? 0 : 9);
    if (params.flags === "showdown") return { error: "TIMEOUT" };
    return listAnswer([newest], 300);
  }

  beforeEach(() => {
    worker.answer("summary", {
      leaks: [
        { status: "ok", severity: 9, n: 100, label: "Not a leak", filter: { pos: "CO" } },
        {
          status: "high",
          severity: 3,
          n: 40,
          label: "SB limps too often",
          filter: { pos: "SB", flags: "limp", x: "" },
        },
      ],
    });
    worker.answer("hands", (params: JsonObject) => {
      if (params.size === 50) return ok(listAnswer([newest], 300));
      return ok(countsBy(params));
    });
  });

  it("offers the hand sets with their counts and what is left to review", async () => {
    openList();
    const card = (await screen.findByRole("heading", { name: "Worth reviewing" })).closest("section")!;
    const tile = (name: string) => within(card).getByRole("button", { name: new RegExp(`^${name}`) });
    await waitFor(() => expect(within(tile("Big pots lost")).getByText("8 not reviewed")).toBeTruthy());
    expect(within(tile("Big pots lost")).getByText("12 hands")).toBeTruthy();
    expect(within(tile("Unluckiest all-ins")).getByText("The worst one ran 32.5 bb below its all-in EV")).toBeTruthy();
    expect(within(tile("Unluckiest all-ins")).queryByText(/not reviewed/)).toBeNull();
    await waitFor(() => expect(within(tile("SB limps too often")).getByText("9 not reviewed")).toBeTruthy());
    await waitFor(() => expect(within(tile("Last day played")).getByText("All reviewed")).toBeTruthy());
    expect(within(tile("Last day played")).getByText("Every hand of 03/10")).toBeTruthy();
    expect(within(tile("Showdowns lost")).getByText("…")).toBeTruthy();
    expect(tile("Big pots lost").getAttribute("title")).toBe("Show Big pots lost");
  });

  it("opens a tile's hands and shows it pressed", async () => {
    openList();
    const card = (await screen.findByRole("heading", { name: "Worth reviewing" })).closest("section")!;
    fireEvent.click(within(card).getByRole("button", { name: /^SB limps too often/ }));
    expect(window.location.hash).toBe("#/hands?pos=SB&flags=limp");
    await waitFor(() =>
      expect(
        within(card)
          .getByRole("button", { name: /^SB limps too often/ })
          .getAttribute("aria-pressed"),
      ).toBe("true"),
    );
  });
});
