// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  HANDS_LIST_STORAGE_KEY,
  HANDS_PRESETS,
  changedQuery,
  handListParams,
  isViewPressed,
  listOrder,
  loadHandsListQuery,
  pageCount,
  pageQuery,
  reviewProgress,
  saveHandsListQuery,
  savedHandListParams,
  sortQuery,
  withoutMember,
  wrongMembers,
} from "./listQuery";
import { handsLeft, lastDayOf, leakQuery, workQueueTiles } from "./workQueue";

afterEach(() => {
  window.sessionStorage.clear();
  vi.restoreAllMocks();
});

describe("list order", () => {
  it.each([
    [{}, { sort: "time", dir: "desc", page: 1 }],
    [
      { sort: "net", dir: "asc", page: "3" },
      { sort: "net", dir: "asc", page: 3 },
    ],
    [
      { dir: "ASC", page: "" },
      { sort: "time", dir: "desc", page: 1 },
    ],
    [{ page: "zwei" }, { sort: "time", dir: "desc", page: 1 }],
    [{ page: "-2" }, { sort: "time", dir: "desc", page: 1 }],
    [
      { sort: "", page: "2.7" },
      { sort: "time", dir: "desc", page: 2 },
    ],
    [{ sort: "bogus" }, { sort: "time", dir: "desc", page: 1 }],
    [
      { sort: "luck", dir: "asc" },
      { sort: "luck", dir: "asc", page: 1 },
    ],
  ])("of %j is %j", (query, order) => {
    expect(listOrder(query)).toEqual(order);
  });
});

describe("list parameters", () => {
  it("send the non-empty filters, position as pos and pf_sit as sit, without sort, dir and page", () => {
    expect(
      handListParams({
        position: "BTN,CO",
        pf_sit: "vs_open",
        sort: "pot",
        dir: "asc",
        page: "2",
        tag: "",
        leak_key: "x",
      }),
    ).toEqual({ pos: "BTN,CO", sit: "vs_open", leak_key: "x" });
  });

  it("leave out the values that cannot be read, and name them", () => {
    const query = {
      date_from: "2026-13-45",
      date_to: "2026-03-04",
      stack_min: "abc",
      stack_max: "25.5",
      pot_min: "1e2",
      sort: "bogus",
      result: "lost",
    };
    expect(handListParams(query)).toEqual({ date_to: "2026-03-04", stack_max: "25.5", pot_min: "1e2", result: "lost" });
    expect(wrongMembers(query)).toEqual([
      { key: "date_from", value: "2026-13-45", kind: "date" },
      { key: "stack_min", value: "abc", kind: "number" },
      { key: "sort", value: "bogus", kind: "choice" },
    ]);
    expect(wrongMembers({ sort: "net", pot_min: " 30 ", date_from: "" })).toEqual([]);
  });

  it.each([
    ["cards", "zz", "cards"],
    ["cards", "AKx", "cards"],
    ["cards", "Ah Kx", "cards"],
    ["cards", "AKs", null],
    ["cards", "t9", null],
    ["cards", " Ah Kd ", null],
    ["result", "maybe", "choice"],
    ["result", "even", null],
    ["vs_player", "abc", "choice"],
    ["vs_player", "0042", null],
    ["account", "-7", "choice"],
    ["account", "12", null],
  ])("read %s %j as %j", (key, value, kind) => {
    expect(wrongMembers({ [key]: value, tag: "bluff" })).toEqual(kind === null ? [] : [{ key, value, kind }]);
    expect(handListParams({ [key]: value, tag: "bluff" })).toEqual(
      kind === null ? { [key]: value, tag: "bluff" } : { tag: "bluff" },
    );
  });

  it("follow the saved list with its sort and direction", () => {
    saveHandsListQuery({ result: "lost", sort: "net", page: "4" });
    expect(savedHandListParams()).toEqual({ result: "lost", sort: "net", dir: "desc" });
    window.sessionStorage.clear();
    expect(savedHandListParams()).toEqual({ sort: "time", dir: "desc" });
  });

  it.each([
    ["text members only", JSON.stringify({ q: "HD-1", page: 2, flags: null }), { q: "HD-1" }],
    ["not JSON", "{oops", {}],
    ["a list", JSON.stringify(["q"]), {}],
    ["nothing saved", null, {}],
  ])("read back from session storage: %s", (_label, stored, expected) => {
    if (stored !== null) window.sessionStorage.setItem(HANDS_LIST_STORAGE_KEY, stored);
    expect(loadHandsListQuery()).toEqual(expected);
  });

  it("ignore a storage that refuses to save", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(() => saveHandsListQuery({ q: "1" })).not.toThrow();
  });
});

describe("changes of the list", () => {
  const query = { result: "lost", sort: "net", dir: "asc", page: "3" };

  it.each([
    [
      "a search returns to page 1",
      changedQuery(query, { q: "HD-9" }),
      { result: "lost", sort: "net", dir: "asc", q: "HD-9" },
    ],
    [
      "an emptied tag is dropped",
      changedQuery({ ...query, tag: "bluff" }, { tag: "" }),
      { result: "lost", sort: "net", dir: "asc" },
    ],
    ["a removed chip", withoutMember(query, "result"), { sort: "net", dir: "asc" }],
    ["page 2", pageQuery(query, 2), { ...query, page: "2" }],
    ["page 1 empties the page", pageQuery(query, 1), { result: "lost", sort: "net", dir: "asc" }],
    [
      "the current column while ascending sorts descending",
      sortQuery(query, "net"),
      { result: "lost", sort: "net", dir: "desc" },
    ],
    [
      "the current column while descending sorts ascending",
      sortQuery({ sort: "pot" }, "pot"),
      { sort: "pot", dir: "asc" },
    ],
    ["the default column while descending sorts ascending", sortQuery({}, "time"), { sort: "time", dir: "asc" }],
    ["another column sorts descending", sortQuery(query, "ev"), { result: "lost", sort: "ev", dir: "desc" }],
  ])("%s", (_label, result, expected) => {
    expect(result).toEqual(expected);
  });

  it("presses the All view once the only filter chip is removed", () => {
    const query = { flags: "showdown", page: "2" };
    expect(isViewPressed(query, HANDS_PRESETS.showdown)).toBe(true);
    const next = withoutMember(query, "flags");
    expect(next).toEqual({});
    expect(isViewPressed(next, HANDS_PRESETS.all)).toBe(true);
  });

  it.each([
    [{ result: "lost", pot_min: "30", sort: "pot" }, HANDS_PRESETS.big_lost, true],
    [{ result: "lost", pot_min: "30", q: "7" }, HANDS_PRESETS.big_lost, false],
    [{ result: "lost" }, HANDS_PRESETS.big_lost, false],
    [{ pos: "BB", flags: "bb_vs_steal_opp" }, HANDS_PRESETS.bb_steal, true],
    [{ pos: "SB", flags: "bb_vs_steal_opp" }, HANDS_PRESETS.bb_steal, false],
  ])("view pressed for %j and %j: %s", (query, view, pressed) => {
    expect(isViewPressed(query, view)).toBe(pressed);
  });

  it.each([
    [0, 1],
    [50, 1],
    [51, 2],
    [1234, 25],
  ])("%i hands make %i pages", (total, pages) => {
    expect(pageCount(total)).toBe(pages);
  });

  it("counts reviewed hands up to the list's total", () => {
    expect(reviewProgress(12, 8)).toEqual({ reviewed: 8, pct: 100 });
    expect(reviewProgress(1, 3).pct).toBeCloseTo(33.33, 2);
    expect(reviewProgress(0, 0)).toEqual({ reviewed: 0, pct: 0 });
  });
});

describe("work queue", () => {
  it("offers the leak and the last day only when known", () => {
    expect(workQueueTiles(null, null).map((tile) => tile.key)).toEqual(["big_lost", "unluckiest", "sd_lost"]);
    const tiles = workQueueTiles({ pos: "SB", flags: "limp" }, "2026-03-10");
    expect(tiles.map((tile) => [tile.key, tile.countsUnreviewed])).toEqual([
      ["big_lost", true],
      ["unluckiest", false],
      ["sd_lost", false],
      ["leak", true],
      ["last_day", true],
    ]);
    expect(tiles[4].query).toEqual({ date_from: "2026-03-10", date_to: "2026-03-10" });
  });

  it.each([
    ["2026-03-10 18:40", "2026-03-10"],
    ["2026-02-30 10:00", null],
    ["yesterday", null],
    [null, null],
  ])("takes the last day from %j: %j", (playedAt, day) => {
    expect(lastDayOf(playedAt)).toBe(day);
  });

  it("reduces a leak's filter to its non-empty members as texts", () => {
    expect(leakQuery({ pos: "SB", pot_min: 10, allin: true, tag: "", flags: null })).toEqual({
      pos: "SB",
      pot_min: "10",
      allin: "true",
    });
    expect(leakQuery({ tag: "" })).toBeNull();
    expect(leakQuery(undefined)).toBeNull();
  });

  it.each([
    [10, 4, 6],
    [10, 14, 0],
    [0, 0, 0],
  ])("%i hands with %i reviewed leave %i", (count, reviewed, left) => {
    expect(handsLeft(count, reviewed)).toBe(left);
  });
});
