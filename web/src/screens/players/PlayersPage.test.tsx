import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearAnalysisCache } from "../../analysis";
import type { FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../../analysis/testing/screen";
import type { JsonObject } from "../../worker";
import { PlayersPage } from "./PlayersPage";
import { listItem } from "./testing/opponents";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;
let notesStatus: unknown;

/** The list the worker holds; the answer follows the parameters it is asked with, and refuses those it cannot read. */
function answerPlayers(items: ReturnType<typeof listItem>[]) {
  worker.answer("players", (params: JsonObject) => {
    const refused = [
      ["sort", !["hands", "nickname", "vpip", "last_seen"].includes(String(params.sort ?? "hands"))],
      ["type", params.type !== undefined && !["fish", "nit", "maniac", "passive"].includes(String(params.type))],
      ["min_hands", !/^[0-9]+$/.test(String(params.min_hands ?? "1"))],
    ].find(([, wrong]) => wrong);
    if (refused !== undefined) return { status: 400, data: { error: "BAD_PARAMS", param: refused[0] } };
    const size = Number(params.size ?? 100);
    const page = Number(params.page ?? 1);
    let rows = items;
    if (typeof params.type === "string") rows = rows.filter((item) => item.type === params.type);
    if (typeof params.q === "string") rows = rows.filter((item) => item.nickname.includes(String(params.q)));
    return { status: 200, data: { items: rows.slice((page - 1) * size, page * size), total: rows.length, size } };
  });
}

beforeEach(() => {
  clearAnalysisCache();
  window.location.hash = "#/players";
  worker = builtAnalysisWorker();
  transport.use(worker);
  worker.answer("meta", {});
  notesStatus = {
    analysis: true,
    with_note: 3,
    due_new: 2,
    due_refresh: 1,
    min_hands: 50,
    growth: 0.5,
    due: [
      { player_id: 7, nickname: "Grower", hands: 150, note_hands: 100, reason: "refresh" },
      { player_id: 8, nickname: "Newcomer", hands: 60, note_hands: 0, reason: "new" },
    ],
  };
  const request = worker.request.bind(worker);
  worker.request = (async (method: string, params: JsonObject = {}) => {
    if (method === "notes.status") return notesStatus;
    return request(method, params);
  }) as typeof worker.request;
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

describe("opponents list", () => {
  it("lists the opponents with faint thin statistics, sorts by a column and opens an opponent", async () => {
    answerPlayers([
      listItem({ id: "1", nickname: "Alpha", has_notes: true, tags: ["reg"] }),
      listItem({ id: "2", nickname: "Beta", hands: 30 }),
    ]);
    renderAnalysisScreen(worker, <PlayersPage />);
    expect(await screen.findByText("2 identified opponents")).toBeTruthy();
    const table = screen.getByRole("table");
    const alpha = within(table).getByRole("link", { name: "Alpha" }).closest("tr") as HTMLTableRowElement;
    expect(within(alpha).getByRole("img", { name: "Has a note" })).toBeTruthy();
    expect(within(alpha).getByText("41.3").className).not.toContain("faint");
    // 3-bet on 19 cases is thin.
    expect(within(alpha).getByText("4.5").className).toContain("faint");
    expect(within(alpha).getByText("1.23")).toBeTruthy();
    expect(within(alpha).getByText("reg")).toBeTruthy();
    const beta = within(table).getByRole("link", { name: "Beta" }).closest("tr") as HTMLTableRowElement;
    expect(beta.querySelector(".faint .neg, .faint")).toBeTruthy();
    expect(worker.getsOf("players")).toContainEqual({
      lang: "en",
      min_hands: "10",
      sort: "hands",
      dir: "desc",
      page: 1,
      size: 100,
    });

    fireEvent.click(within(table).getByRole("button", { name: "Hands ↓" }));
    expect(window.location.hash).toBe("#/players?sort=hands&dir=asc");
    fireEvent.click(within(table).getByRole("button", { name: "VPIP" }));
    expect(window.location.hash).toBe("#/players?sort=vpip&dir=desc");

    fireEvent.click(alpha);
    expect(window.location.hash).toBe("#/players/1");
  });

  it("reads the no-note filter from 500 rows and pages it in the page, with the capped note", async () => {
    const items = Array.from({ length: 500 }, (_v, i) => listItem({ id: String(i + 1), has_notes: i >= 130 }));
    worker.answer("players", (params: JsonObject) => ({
      status: 200,
      data: {
        items: Number(params.size) === 500 ? items : items.slice(0, Number(params.size ?? 100)),
        total: 700,
        size: Number(params.size ?? 100),
      },
    }));
    window.location.hash = "#/players?notes=none&page=2";
    renderAnalysisScreen(worker, <PlayersPage />);
    expect(await screen.findByText("130 identified opponents")).toBeTruthy();
    expect(screen.getByText("Page 2 of 2")).toBeTruthy();
    expect(screen.getByText("Only the first 500 opponents were searched for missing notes.")).toBeTruthy();
    expect(screen.getAllByRole("row")).toHaveLength(31);
    expect(
      worker.getsOf("players").some((params) => params.size === 500 && params.page === 1 && params.sort === "hands"),
    ).toBe(true);
    expect((screen.getByRole("button", { name: "Next" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole("button", { name: "No note yet" }).getAttribute("aria-pressed")).toBe("true");
    const lead = screen.getByRole("region", { name: "What to act on" });
    expect(
      within(lead).getByRole("heading", { name: "Needs a note" }).closest("article")?.getAttribute("aria-current"),
    ).toBe("true");
  });

  it("searches after typing stops or at once on Enter, and offers to clear filters on an empty list", async () => {
    answerPlayers([listItem({ id: "1", nickname: "Alpha" })]);
    window.location.hash = "#/players?type=nit";
    renderAnalysisScreen(worker, <PlayersPage />);
    expect(await screen.findByText("No opponent matches this view.")).toBeTruthy();
    expect(screen.getByRole("link", { name: "Clear filters" }).getAttribute("href")).toBe("#/players");
    const search = screen.getByRole("searchbox", { name: "Search opponents" });
    fireEvent.change(search, { target: { value: " Alp " } });
    fireEvent.keyDown(search, { key: "Enter" });
    expect(window.location.hash).toBe("#/players?type=nit&q=Alp");
    await waitFor(() => expect(worker.getsOf("players").some((params) => params.q === "Alp")).toBe(true));
    fireEvent.change(search, { target: { value: "Al" } });
    await waitFor(() => expect(window.location.hash).toBe("#/players?type=nit&q=Al"), { timeout: 5000 });
  });

  it("fills the lead tiles: notes due with their growth, the easiest types and their views", async () => {
    answerPlayers([
      listItem({ id: "1", nickname: "Alpha", type: "fish" }),
      listItem({ id: "2", nickname: "Nitty", type: "nit" }),
    ]);
    renderAnalysisScreen(worker, <PlayersPage />);
    const lead = await screen.findByRole("region", { name: "What to act on" });
    await within(lead).findByText("3");
    expect(within(lead).getByText("+50%")).toBeTruthy();
    expect(within(lead).getByText("60 hands")).toBeTruthy();
    expect(within(lead).getByRole("link", { name: "Grower" }).getAttribute("href")).toBe("#/players/7");
    expect(
      within(lead).getByRole("heading", { name: "Needs a note" }).closest("article")?.hasAttribute("aria-current"),
    ).toBe(false);
    const fish = await within(lead).findByRole("button", { name: /Fish.*1 player.*e\.g\. Alpha/ });
    fireEvent.click(fish);
    expect(window.location.hash).toBe("#/players?type=fish&min=50&sort=hands&dir=desc");
    // A type nobody has is not offered.
    await waitFor(() => expect(within(lead).queryByRole("button", { name: /Maniac/ })).toBeNull());
    fireEvent.click(await within(lead).findByRole("button", { name: "Show them" }));
    expect(window.location.hash).toBe("#/players?min=30&sort=last_seen&dir=desc");
    await waitFor(() =>
      expect(within(lead).getByRole("button", { name: "Show them" }).getAttribute("aria-pressed")).toBe("true"),
    );
  });

  it("reads the notes status again after notes are imported", async () => {
    answerPlayers([]);
    renderAnalysisScreen(worker, <PlayersPage />);
    const lead = await screen.findByRole("region", { name: "What to act on" });
    await within(lead).findByText("3");
    notesStatus = { ...(notesStatus as object), due_new: 0, due_refresh: 0, due: [] };
    worker.event({ event_code: "notes_imported" });
    expect(await within(lead).findByText("Every opponent you meet often has an up-to-date note.")).toBeTruthy();
  });

  it("moves a page beyond the end to the last page", async () => {
    answerPlayers([listItem({ id: "1", nickname: "Alpha" })]);
    window.location.hash = "#/players?type=fish&page=4";
    renderAnalysisScreen(worker, <PlayersPage />);
    await waitFor(() => expect(window.location.hash).toBe("#/players?type=fish"));
    expect(await within(await screen.findByRole("table")).findByRole("link", { name: "Alpha" })).toBeTruthy();
  });

  it("shows a failure in place of the list", async () => {
    worker.answer("players", () => ({ status: 500, data: {} }));
    renderAnalysisScreen(worker, <PlayersPage />);
    expect(await screen.findByText("This page could not be loaded (HTTP_500).")).toBeTruthy();
    expect(screen.queryByText("Counting identified opponents…")).toBeNull();
  });

  it("leaves out the values it cannot use, names them, and removes them", async () => {
    answerPlayers([listItem({ id: "1", nickname: "Alpha" }), listItem({ id: "2", nickname: "Nitty", type: "nit" })]);
    window.location.hash = "#/players?sort=bogus&type=bogus&min=abc&q=Al";
    renderAnalysisScreen(worker, <PlayersPage />);
    expect(await screen.findByText("1 identified opponent")).toBeTruthy();
    expect(within(screen.getByRole("table")).getByRole("link", { name: "Alpha" })).toBeTruthy();
    expect(worker.getsOf("players").filter((params) => params.size === 100)).toEqual([
      { lang: "en", q: "Al", min_hands: "10", sort: "hands", dir: "desc", page: 1, size: 100 },
    ]);
    expect(screen.getByRole("button", { name: "All types" }).getAttribute("aria-pressed")).toBe("true");
    const warning = screen.getByRole("alert");
    expect([...warning.querySelectorAll("p")].map((line) => line.textContent)).toEqual([
      "Sort: “bogus” is not one of the choices, so it is left out.",
      "Type: “bogus” is not one of the choices, so it is left out.",
      "Hands together: “abc” is not a whole number, so it is left out.",
    ]);
    fireEvent.click(within(warning).getByRole("button", { name: "Remove from the filters" }));
    expect(window.location.hash).toBe("#/players?q=Al");
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });
});
