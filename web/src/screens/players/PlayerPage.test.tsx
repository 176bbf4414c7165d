import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearAnalysisCache } from "../../analysis";
import { deferred, ok, type FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../../analysis/testing/screen";
import { WorkerError, bridgeRecord, type JsonObject } from "../../worker";
import { PlayerPage } from "./PlayerPage";
import { playerAnswer } from "./testing/opponents";
import type { PlayerAnswer } from "./types";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;
let player: PlayerAnswer;

const profile = {
  sections: {
    Preflop: [
      {
        label: "VPIP",
        value: 48.1,
        pool: 24.5,
        n: 240,
        level: "high",
        conf: "rõ",
        text: "Plays half his hands",
        filter: { flags: "vpip" },
      },
      { label: "Limp", value: 3, pool: 4, n: 240, level: "normal", conf: "rõ", text: "", filter: { flags: "limp" } },
    ],
    Postflop: [
      {
        label: "C-bet flop",
        value: 80,
        pool: 55,
        n: 30,
        level: "high",
        conf: "tạm",
        text: "Bets every flop",
        filter: { flags: "cbet_opp" },
      },
    ],
    Showdown: [],
  },
  full: false,
  hands: 240,
  min_hands: 300,
  exploits: [{ text: "Call his c-bets wider", conf: "tạm", why: "He c-bets 80%" }],
  ranges: [],
  notes_text: "MANIAC (n240) · raises everything",
};

beforeEach(() => {
  clearAnalysisCache();
  window.location.hash = "#/players/42";
  worker = builtAnalysisWorker();
  transport.use(worker);
  player = playerAnswer();
  worker.answer("meta", {});
  worker.answer("player/42", () => ok(player));
  worker.answer("player/42/profile", profile);
  worker.answer("players", { items: [], total: 812, size: 1 });
  worker.answer("action_profit/matrix", (params: JsonObject) =>
    ok({
      spots: [
        {
          spot: params.ap_subject === "pool" ? "cbet_opp" : "cbet_opp",
          n: 40,
          acts: { bet: { n: 32, freq: 80, mean: params.ap_subject === "pool" ? 0.4 : 1.2 } },
        },
      ],
    }),
  );
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

function openPlayer(id = "42") {
  renderAnalysisScreen(worker, <PlayerPage id={id} />);
}

describe("opponent page", () => {
  it("shows his statistics against the pool, the profile, the note card and the tables", async () => {
    openPlayer();
    expect(await screen.findByRole("heading", { level: 1, name: /RiverRat/ })).toBeTruthy();
    expect(screen.getByText("Maniac")).toBeTruthy();
    expect(screen.getByText("Hands together: 240 · tournaments: 17 · last seen 03/09/2026")).toBeTruthy();
    expect(screen.getByRole("link", { name: "Hands together" }).getAttribute("href")).toBe("#/hands?vs_player=42");
    const stats = screen.getByRole("region", { name: "Statistics" });
    await within(stats).findByText("pool 24.5% · n = 240");
    expect(within(stats).getByText("3.46")).toBeTruthy();
    expect(within(stats).getByText("pool 55.0% · n = 30")).toBeTruthy();

    const auto = screen.getByRole("region", { name: "Automatic profile" });
    expect(within(auto).getByText("Compared with the pool of 812 opponents")).toBeTruthy();
    expect(within(auto).getByText("Hands together so far: 240; the profile reads well from 300 hands.")).toBeTruthy();
    expect(within(auto).getByText("Above the pool (clear) — Plays half his hands")).toBeTruthy();
    expect(within(auto).getByText("Above the pool (tentative) — Bets every flop")).toBeTruthy();
    expect(within(auto).queryByText("Limp")).toBeNull();
    fireEvent.click(within(auto).getByRole("button", { name: "Show all 3 rows" }));
    expect(within(auto).getByText("Limp")).toBeTruthy();
    expect(within(auto).getByText("Close to the pool")).toBeTruthy();

    const note = screen.getByRole("region", { name: "AI note" });
    expect(within(note).getByText("Written on 03/01/2026, with hands together: 180")).toBeTruthy();
    expect(within(note).getByText("MANIAC")).toBeTruthy();
    expect(within(note).getByText("33 / 1,000 characters")).toBeTruthy();

    expect(screen.getByRole("region", { name: "By position" }).textContent).toContain("BTN");
    expect(screen.getByTitle("AKs: shown 2× (raised 1, called 1)")).toBeTruthy();
    expect(await screen.findByRole("region", { name: "Action Profit against the pool" })).toBeTruthy();
  });

  it("saves the note, refreshing the opponent, and keeps the editor with its draft when a save fails", async () => {
    const posts: JsonObject[] = [];
    let fail = true;
    worker.postHandlers.set("player/42/note", (body) => {
      posts.push(body);
      if (fail) return { status: 500, data: {} };
      player = { ...player, notes: String(body.notes) };
      return ok({});
    });
    openPlayer();
    const note = await screen.findByRole("region", { name: "AI note" });
    fireEvent.click(within(note).getByRole("button", { name: "Write a note" }));
    const area = within(note).getByRole("textbox", { name: "My note" });
    expect(document.activeElement).toBe(area);
    fireEvent.change(area, { target: { value: "Shoves any ace" } });
    fireEvent.click(within(note).getByRole("button", { name: "Save" }));
    expect(await within(note).findByText("The note could not be saved (HTTP_500).")).toBeTruthy();
    expect((within(note).getByRole("textbox", { name: "My note" }) as HTMLTextAreaElement).value).toBe(
      "Shoves any ace",
    );
    expect(posts[0]).toEqual({ tags: ["aggro"], notes: "Shoves any ace" });

    fail = false;
    fireEvent.click(within(note).getByRole("button", { name: "Save" }));
    expect(await within(note).findByText("Shoves any ace", { selector: "p" })).toBeTruthy();
    expect(within(note).queryByRole("textbox", { name: "My note" })).toBeNull();
    expect(within(note).queryByRole("alert")).toBeNull();
    expect(worker.getsOf("player/42").length).toBeGreaterThan(1);
  });

  it("adds and removes tags with the saved note, and appends the profile's proposal to the note", async () => {
    player = { ...player, notes: "Limps a lot  " };
    const posts: JsonObject[] = [];
    const gate = deferred<unknown>();
    worker.postHandlers.set("player/42/note", (body) => {
      posts.push(body);
      return gate.promise.then(() => ok({}));
    });
    openPlayer();
    const note = await screen.findByRole("region", { name: "AI note" });
    fireEvent.click(within(note).getByRole("button", { name: "Add a tag" }));
    const field = within(note).getByRole("combobox", { name: "New tag" });
    fireEvent.change(field, { target: { value: "  shover " } });
    fireEvent.keyDown(field, { key: "Enter" });
    fireEvent.blur(field);
    expect(posts).toEqual([{ tags: ["aggro", "shover"], notes: "Limps a lot  " }]);
    expect((within(note).getByRole("button", { name: "Remove the tag aggro" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
    gate.resolve(null);
    await waitFor(() =>
      expect((within(note).getByRole("button", { name: "Remove the tag aggro" }) as HTMLButtonElement).disabled).toBe(
        false,
      ),
    );
    fireEvent.click(within(note).getByRole("button", { name: "Remove the tag aggro" }));
    expect(posts[1]).toEqual({ tags: ["shover"], notes: "Limps a lot  " });

    fireEvent.click(screen.getByRole("button", { name: "Add to my note" }));
    const area = within(note).getByRole("textbox", { name: "My note" }) as HTMLTextAreaElement;
    expect(area.value).toBe("Limps a lot\n\nMANIAC (n240) · raises everything");
    fireEvent.keyDown(area, { key: "Escape" });
    expect(within(note).queryByRole("textbox", { name: "My note" })).toBeNull();
  });

  it("builds every save on the last one and shows it at once, before the opponent is read again", async () => {
    const posts: JsonObject[] = [];
    worker.postHandlers.set("player/42/note", (body) => {
      posts.push(body);
      player = { ...player, notes: String(body.notes), tags: body.tags as string[] };
      return ok({});
    });
    // After the first answer every read of the opponent waits: each answers
    // later with the opponent as he was when it was asked.
    const waiting: Array<() => void> = [];
    let first = true;
    worker.answer("player/42", () => {
      const then = player;
      if (first) {
        first = false;
        return ok(then);
      }
      return new Promise((resolve) => waiting.push(() => resolve(ok(then))));
    });
    openPlayer();
    const note = await screen.findByRole("region", { name: "AI note" });
    fireEvent.click(within(note).getByRole("button", { name: "Write a note" }));
    fireEvent.change(within(note).getByRole("textbox", { name: "My note" }), { target: { value: "Shoves any ace" } });
    fireEvent.click(within(note).getByRole("button", { name: "Save" }));
    expect(await within(note).findByText("Shoves any ace", { selector: "p" })).toBeTruthy();
    await waitFor(() =>
      expect(within(note).getByRole("button", { name: "Add a tag" })).toHaveProperty("disabled", false),
    );

    fireEvent.click(within(note).getByRole("button", { name: "Add a tag" }));
    const field = within(note).getByRole("combobox", { name: "New tag" });
    fireEvent.change(field, { target: { value: "shover" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await within(note).findByRole("button", { name: "Remove the tag shover" });
    await waitFor(() =>
      expect(within(note).getByRole("button", { name: "Remove the tag aggro" })).toHaveProperty("disabled", false),
    );
    fireEvent.click(within(note).getByRole("button", { name: "Remove the tag aggro" }));
    await waitFor(() => expect(posts).toHaveLength(3));
    expect(posts).toEqual([
      { tags: ["aggro"], notes: "Shoves any ace" },
      { tags: ["aggro", "shover"], notes: "Shoves any ace" },
      { tags: ["shover"], notes: "Shoves any ace" },
    ]);

    // The answer asked after the first save arrives late: the card keeps the last save.
    waiting.shift()?.();
    await waitFor(() => expect(within(note).queryByRole("button", { name: "Remove the tag aggro" })).toBeNull());
    expect(within(note).getByText("Shoves any ace", { selector: "p" })).toBeTruthy();
    for (const answer of waiting.splice(0)) answer();
    await waitFor(() => expect(within(note).getByRole("button", { name: "Remove the tag shover" })).toBeTruthy());
    expect(within(note).queryByRole("button", { name: "Remove the tag aggro" })).toBeNull();
  });

  it.each([
    [
      "the worker is not running",
      new WorkerError(bridgeRecord("worker is not running")),
      "The note was not saved: the collector restarted meanwhile. Your text is still here; save it again.",
    ],
    [
      "the worker ends while the save waits",
      new WorkerError({ error_code: "WORKER_EXITED", message_key: "error.worker_exited", message_args: {} }),
      "The note was not saved: the collector restarted meanwhile. Your text is still here; save it again.",
    ],
    [
      "the shell refuses the line as too long",
      new WorkerError(bridgeRecord("request rejected: size or line breaks")),
      "This note is too long to save. Shorten it to at most 5,000 characters and save again.",
    ],
    ["another failure", new WorkerError(bridgeRecord("worker lock poisoned")), "The note could not be saved (BRIDGE)."],
  ])("says in words that the save failed when %s, keeping the draft", async (_case, failure, text) => {
    worker.postHandlers.set("player/42/note", () => Promise.reject(failure));
    openPlayer();
    const note = await screen.findByRole("region", { name: "AI note" });
    fireEvent.click(within(note).getByRole("button", { name: "Write a note" }));
    fireEvent.change(within(note).getByRole("textbox", { name: "My note" }), { target: { value: "Shoves any ace" } });
    fireEvent.click(within(note).getByRole("button", { name: "Save" }));
    expect((await within(note).findByRole("alert")).textContent).toBe(text);
    expect((within(note).getByRole("textbox", { name: "My note" }) as HTMLTextAreaElement).value).toBe(
      "Shoves any ace",
    );
  });

  it("refuses a note over 5,000 characters without sending it, keeping the draft", async () => {
    openPlayer();
    const note = await screen.findByRole("region", { name: "AI note" });
    fireEvent.click(within(note).getByRole("button", { name: "Write a note" }));
    const long = "x".repeat(70_000);
    fireEvent.change(within(note).getByRole("textbox", { name: "My note" }), { target: { value: long } });
    fireEvent.click(within(note).getByRole("button", { name: "Save" }));
    expect((await within(note).findByRole("alert")).textContent).toBe(
      "This note is too long to save. Shorten it to at most 5,000 characters and save again.",
    );
    expect(worker.posts).toEqual([]);
    expect((within(note).getByRole("textbox", { name: "My note" }) as HTMLTextAreaElement).value).toBe(long);
  });

  it("counts the note and a tag in characters as the worker does, and saves 5,000 emoji", async () => {
    const posts: JsonObject[] = [];
    worker.postHandlers.set("player/42/note", (body) => {
      posts.push(body);
      return ok({});
    });
    openPlayer();
    const note = await screen.findByRole("region", { name: "AI note" });
    fireEvent.click(within(note).getByRole("button", { name: "Write a note" }));
    const area = within(note).getByRole("textbox", { name: "My note" }) as HTMLTextAreaElement;
    expect(area.maxLength).toBe(-1);
    fireEvent.change(area, { target: { value: "😀👍🏽🇻🇳e\u0301 ok" } });
    expect(within(note).getByText("10 / 5,000 characters")).toBeTruthy();
    const full = "😀".repeat(5000);
    fireEvent.change(area, { target: { value: full } });
    expect(within(note).getByText("5,000 / 5,000 characters")).toBeTruthy();
    fireEvent.click(within(note).getByRole("button", { name: "Save" }));
    await waitFor(() => expect(posts).toEqual([{ tags: ["aggro"], notes: full }]));

    fireEvent.click(await within(note).findByRole("button", { name: "Add a tag" }));
    const field = within(note).getByRole("combobox", { name: "New tag" }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: "🐟".repeat(45) } });
    expect(field.value).toBe("🐟".repeat(40));
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(posts.at(-1)).toEqual({ tags: ["aggro", "🐟".repeat(40)], notes: full }));
  });

  it("copies the short note, and says so when the clipboard refuses", async () => {
    const writeText = vi.fn().mockResolvedValueOnce(undefined).mockRejectedValueOnce(new Error("denied"));
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    openPlayer();
    const note = await screen.findByRole("region", { name: "AI note" });
    fireEvent.click(within(note).getByRole("button", { name: "Copy" }));
    expect(await within(note).findByRole("button", { name: "Copied" })).toBeTruthy();
    expect(writeText).toHaveBeenCalledWith("MANIAC (n240) · raises everything");
    fireEvent.click(within(note).getByRole("button", { name: "Copied" }));
    expect(await within(note).findByRole("alert")).toHaveProperty("textContent", "The note could not be copied.");
  });

  it("counts one showdown and one hand together in the singular", async () => {
    player = playerAnswer({ showdowns: [{ id: "HD-9", position: "BTN" }], vs_hero: [{ id: "HD-9", position: "BTN" }] });
    openPlayer();
    expect(await screen.findByText("The last 1 hand he showed")).toBeTruthy();
    expect(screen.getByText("The last 1 hand you both played")).toBeTruthy();
  });

  it("opens an id written with leading zeros as the opponent the worker answers", async () => {
    openPlayer("00042");
    expect(await screen.findByRole("heading", { level: 1, name: /RiverRat/ })).toBeTruthy();
    expect(worker.getsOf("player/42").length).toBeGreaterThan(0);
  });

  it.each([
    ["an id with a letter, never asked of the worker", "42a"],
    ["a number the worker does not know", "77"],
  ])("says in a sentence that the opponent is not known, with a way back: %s", async (_case, id) => {
    worker.answer("player/77", () => ({ status: 404, data: { error: "not found" } }));
    openPlayer(id);
    expect(
      await screen.findByText("This opponent is not known: none of your hands has a player with this number."),
    ).toBeTruthy();
    expect(screen.getByRole("link", { name: "Back to the opponents" }).getAttribute("href")).toBe("#/players");
    expect(screen.queryByRole("alert")).toBeNull();
    if (id === "42a") expect(worker.gets.filter((call) => call.route.startsWith("player/"))).toEqual([]);
  });

  it("writes the figures of the exploits in the page's language, and the worker's line without them", async () => {
    worker.answer("player/42/profile", {
      ...profile,
      exploits: [
        {
          text: "3-bet nhẹ anh ta",
          conf: "rõ",
          why: "3-bet 9.8% · pool 5.1% · n 204",
          figures: { label: "3-bet", value: 9.8, pool: 5.1, n: 204 },
        },
        {
          text: "Value-bet mỏng hơn",
          conf: "tạm",
          why: "AF 2.89 x · pool 2.1 x · n 1204",
          figures: { label: "AF", value: 2.89, unit: "x", pool: 2.1, n: 1204 },
        },
        { text: "Call c-bet rộng hơn", conf: "tạm", why: "Anh ta c-bet 80%" },
      ],
    });
    renderAnalysisScreen(worker, <PlayerPage id="42" />, "vi");
    expect(await screen.findByText("3-bet 9,8% · pool 5,1% · n = 204")).toBeTruthy();
    expect(screen.getByText("AF 2,9 x · pool 2,1 x · n = 1.204")).toBeTruthy();
    expect(screen.getByText("Anh ta c-bet 80%")).toBeTruthy();
  });

  it("shows a profile failure inside its card only", async () => {
    worker.answer("player/42/profile", () => ({ status: 200, data: { error: "PROFILE_FAILED" } }));
    openPlayer();
    const auto = await screen.findByRole("region", { name: "Automatic profile" });
    expect(await within(auto).findByText("This page could not be loaded (PROFILE_FAILED).")).toBeTruthy();
    expect(screen.getByRole("region", { name: "AI note" })).toBeTruthy();
  });
});
