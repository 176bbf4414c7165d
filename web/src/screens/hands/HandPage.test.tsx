import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearAnalysisCache, handReviewRoute, handRoute } from "../../analysis";
import { deferred, ok, type FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { WorkerError, bridgeRecord, useWorker } from "../../worker";
import { HandPage } from "./HandPage";
import { saveHandsListQuery } from "./listQuery";
import { NOTE_SAVE_DELAY_MS } from "./reviewSaver";
import { allInHand } from "./testing/hands";
import { analysisWorker, renderScreen } from "./testing/screen";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

const ID = "HD-1001";
let worker: FakeAnalysisWorker;

beforeEach(() => {
  clearAnalysisCache();
  window.sessionStorage.clear();
  window.location.hash = `#/hands/${ID}`;
  worker = analysisWorker();
  transport.use(worker);
  worker.answer(handRoute(ID), allInHand());
  worker.answer("meta", { review_tags: ["review", "mistake", "good", "cooler"] });
  worker.answer("hand_ids", ["HD-1000", ID, "HD-1002"]);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  window.location.hash = "";
});

async function openHand(id = ID) {
  renderScreen(worker, <HandPage id={id} />);
  await screen.findByRole("group", { name: "Replayer controls" });
}

const stepText = () =>
  within(screen.getByRole("group", { name: "Replayer controls" })).getByText(/step \d+ of \d+/).textContent;

describe("hand page", () => {
  it("shows the hand's title, the way back to the saved list and its place in that list", async () => {
    saveHandsListQuery({ result: "lost", sort: "net", page: "2" });
    await openHand();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Sunday Warm-up · Level 7 · 10/03/2026 18:40");
    expect(screen.getByRole("link", { name: "Hands" }).getAttribute("href")).toBe(
      "#/hands?result=lost&sort=net&page=2",
    );
    expect(await screen.findByText("2 of 3 in the list")).toBeTruthy();
    expect(worker.getsOf("hand_ids").at(-1)).toMatchObject({ result: "lost", sort: "net", dir: "desc" });
    fireEvent.click(screen.getByRole("button", { name: "Next hand" }));
    expect(window.location.hash).toBe("#/hands/HD-1002");
    fireEvent.click(screen.getByRole("button", { name: "Previous hand" }));
    expect(window.location.hash).toBe("#/hands/HD-1000");
  });

  it("disables the neighbours when the hand is not in the saved list", async () => {
    worker.answer("hand_ids", ["HD-1"]);
    await openHand();
    await waitFor(() => expect(worker.getsOf("hand_ids")).toHaveLength(1));
    expect(screen.getByRole("button", { name: "Next hand" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Previous hand" })).toHaveProperty("disabled", true);
    expect(screen.queryByText(/in the list/)).toBeNull();
  });

  it("opens at the end of the hand with the pot paid out and the names it does not know", async () => {
    await openHand();
    expect(stepText()).toBe("Showdown · step 12 of 12");
    expect(screen.getByText("Pot 35.0 bb")).toBeTruthy();
    expect(screen.getByText("1 opponent at this table has no name yet.")).toBeTruthy();
    expect(screen.getByRole("link", { name: "Get the names" }).getAttribute("href")).toBe("#/collect");
    expect(screen.getByText("Antes and blinds")).toBeTruthy();
    expect(screen.getAllByText("raises to 14.9 bb all-in").length).toBeGreaterThan(0);
    expect(screen.getAllByText("shows K♥ K♦").length).toBeGreaterThan(0);
    expect(screen.getAllByText("wins 20.0 bb").length).toBeGreaterThan(0);
  });

  it("opens just before the action of the query's `at`, with that seat to act", async () => {
    window.location.hash = `#/hands/${ID}?at=7`;
    await openHand();
    await waitFor(() => expect(stepText()).toBe("Preflop · step 2 of 12"));
    expect(screen.getByText("To act")).toBeTruthy();
    expect(screen.getByText("ShortStack is thinking…")).toBeTruthy();
    fireEvent.keyDown(window, { key: "ArrowRight" });
    expect(stepText()).toBe("Preflop · step 3 of 12");
    fireEvent.click(screen.getByRole("button", { name: "First step" }));
    expect(stepText()).toBe("Preflop · step 1 of 12");
  });

  it("links a named opponent to his page and marks the unknown seat", async () => {
    await openHand();
    fireEvent.click(screen.getByRole("button", { name: "ShortStack" }));
    expect(window.location.hash).toBe("#/players/77");
    expect(screen.getAllByText("Unknown player").length).toBeGreaterThan(0);
    expect(screen.getByText("No HUD · name not found yet")).toBeTruthy();
    expect(screen.getByText("Fish · 41 hands · 48/10/2")).toBeTruthy();
  });

  it("counts a seat's single hand together in the singular", async () => {
    const hand = allInHand();
    hand.seats[1].hud = { type: "unknown", hands: 1, stats: { vpip: { v: 100 }, pfr: { v: 0 }, three_bet: { v: 0 } } };
    worker.answer(handRoute(ID), hand);
    await openHand();
    expect(screen.getByText("Few hands · 1 hand · 100/0/0")).toBeTruthy();
  });

  it.each([
    ["an answer naming the failure", ok({ error: "not found" })],
    ["HTTP 404", { status: 404, data: {} }],
  ])("says the hand is gone for %s", async (_label, answer) => {
    worker.answer(handRoute(ID), () => answer);
    renderScreen(worker, <HandPage id={ID} />);
    expect(await screen.findByText("This hand is not in the analysis (any more).")).toBeTruthy();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Hand HD-1001");
  });

  it("shows another failure with its code", async () => {
    worker.answer(handRoute(ID), () => ({ status: 500, data: {} }));
    renderScreen(worker, <HandPage id={ID} />);
    expect(await screen.findByText("This page could not be loaded (HTTP_500).")).toBeTruthy();
  });

  it("shows a hand whose answer has no seats or actions as an empty table", async () => {
    worker.answer(handRoute(ID), { id: ID, tournament: "Empty table", bb: 0 });
    await openHand();
    expect(stepText()).toBe("Preflop · step 1 of 1");
    expect(screen.getByText("Pot 0.0 bb")).toBeTruthy();
  });

  it("does not show an answer that belongs to another hand", async () => {
    worker.answer(handRoute(ID), { ...allInHand(), id: "HD-9" });
    renderScreen(worker, <HandPage id={ID} />);
    await waitFor(() => expect(worker.getsOf(handRoute(ID))).toHaveLength(1));
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(screen.queryByRole("group", { name: "Replayer controls" })).toBeNull();
  });
});

describe("hand review", () => {
  const route = handReviewRoute(ID);

  function onPost(handler: (body: Record<string, unknown>) => unknown) {
    worker.postHandlers.set(route, handler);
  }

  it("saves an added or removed tag at once", async () => {
    onPost(() => ok(null));
    await openHand();
    fireEvent.click(await screen.findByRole("button", { name: "+ tag" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Add the tag Mistake" }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(worker.posts.at(-1)?.params).toEqual({ tags: ["review", "mistake"], note: "" });
    expect(await screen.findByText("Saved")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Remove the tag Review" }));
    expect(worker.posts.at(-1)?.params).toEqual({ tags: ["mistake"], note: "" });
  });

  it("moves through the tag menu with the arrows and closes it with Escape", async () => {
    await openHand();
    const add = await screen.findByRole("button", { name: "+ tag" });
    fireEvent.click(add);
    const items = screen.getAllByRole("menuitem");
    expect(items.map((item) => item.textContent)).toEqual(["Mistake", "Well played", "Cooler"]);
    expect(document.activeElement).toBe(items[0]);
    fireEvent.keyDown(items[0], { key: "ArrowUp" });
    expect(document.activeElement).toBe(items[2]);
    fireEvent.keyDown(items[2], { key: "ArrowDown" });
    expect(document.activeElement).toBe(items[0]);
    fireEvent.keyDown(items[0], { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(add);
    expect(worker.posts).toHaveLength(0);
  });

  it("saves the note a while after the last keystroke, and typing does not step the replayer", async () => {
    onPost(() => ok(null));
    await openHand();
    vi.useFakeTimers();
    const note = screen.getByRole("textbox", { name: "Note" });
    fireEvent.change(note, { target: { value: "Jam" } });
    act(() => vi.advanceTimersByTime(NOTE_SAVE_DELAY_MS - 100));
    fireEvent.change(note, { target: { value: "Jam was fine" } });
    fireEvent.keyDown(note, { key: "ArrowLeft" });
    act(() => vi.advanceTimersByTime(NOTE_SAVE_DELAY_MS - 1));
    expect(worker.posts).toHaveLength(0);
    act(() => vi.advanceTimersByTime(1));
    expect(worker.posts.map((p) => p.params)).toEqual([{ tags: ["review"], note: "Jam was fine" }]);
    expect(stepText()).toBe("Showdown · step 12 of 12");
  });

  it("keeps the text after a failed save, says so, and retries when the field is left", async () => {
    let fail = true;
    onPost(() => (fail ? { status: 500, data: {} } : ok(null)));
    await openHand();
    const note = screen.getByRole("textbox", { name: "Note" });
    fireEvent.change(note, { target: { value: "Should fold" } });
    fireEvent.blur(note);
    expect(await screen.findByText("Not saved (HTTP_500)")).toBeTruthy();
    expect((note as HTMLTextAreaElement).value).toBe("Should fold");
    fail = false;
    fireEvent.blur(note);
    expect(await screen.findByText("Saved")).toBeTruthy();
    expect(worker.posts.map((p) => p.params.note)).toEqual(["Should fold", "Should fold"]);
  });

  it("says in words that a save failed because the collector restarted", async () => {
    onPost(() => Promise.reject(new WorkerError(bridgeRecord("worker is not running"))));
    await openHand();
    const note = screen.getByRole("textbox", { name: "Note" });
    fireEvent.change(note, { target: { value: "Should fold" } });
    fireEvent.blur(note);
    expect(
      await screen.findByText("Not saved: the collector restarted. Your text is kept and saved with your next change."),
    ).toBeTruthy();
    expect((note as HTMLTextAreaElement).value).toBe("Should fold");
  });

  it("saves a pending note when the page is left, and reports a failure as a toast", async () => {
    const answer = deferred<unknown>();
    onPost(() => answer.promise);
    let slot: string | null = null;
    function Frame() {
      const [open, setOpen] = useState(true);
      const { error } = useWorker();
      slot = error === null ? null : `${error.message_key} ${error.error_code} ${JSON.stringify(error.message_args)}`;
      return (
        <>
          <button onClick={() => setOpen(false)}>leave</button>
          {open && <HandPage id={ID} />}
        </>
      );
    }
    renderScreen(worker, <Frame />);
    const note = await screen.findByRole("textbox", { name: "Note" });
    fireEvent.change(note, { target: { value: "Bad call" } });
    fireEvent.click(screen.getByRole("button", { name: "leave" }));
    expect(worker.posts.map((p) => p.params)).toEqual([{ tags: ["review"], note: "Bad call" }]);
    answer.resolve({ status: 500, data: {} });
    await waitFor(() => expect(slot).toBe(`hd.r.save_lost HTTP_500 {"id":"HD-1001"}`));
  });

  it("limits the note to 5,000 characters", async () => {
    onPost(() => ok(null));
    await openHand();
    const note = screen.getByRole("textbox", { name: "Note" }) as HTMLTextAreaElement;
    fireEvent.change(note, { target: { value: "x".repeat(5200) } });
    expect(note.value).toHaveLength(5000);
    // Characters as the worker counts them: 5,000 emoji are kept, the 5,001st is not.
    fireEvent.change(note, { target: { value: "😀".repeat(5001) } });
    expect(note.value).toBe("😀".repeat(5000));
    expect(note.maxLength).toBe(-1);
  });
});
