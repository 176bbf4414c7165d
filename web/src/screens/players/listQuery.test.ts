import { describe, expect, it } from "vitest";
import {
  activeTile,
  addDays,
  changedQuery,
  hasFilters,
  listState,
  noNotePage,
  pageCount,
  playersQuery,
  recentLead,
  sortPatch,
} from "./listQuery";

describe("opponents list query", () => {
  it.each([
    [{}, { sort: "hands", dir: "desc", page: 1, noNotes: false }],
    [
      { sort: "vpip", dir: "asc", page: "3", notes: "none" },
      { sort: "vpip", dir: "asc", page: 3, noNotes: true },
    ],
    [
      { dir: "up", page: "x" },
      { sort: "hands", dir: "desc", page: 1, noNotes: false },
    ],
    [
      { page: "-4", notes: "some" },
      { sort: "hands", dir: "desc", page: 1, noNotes: false },
    ],
  ])("reads %j as %j", (query, state) => {
    expect(listState(query)).toEqual(state);
  });

  it("asks for at least 10 hands together unless a minimum is chosen, and sends no empty member", () => {
    expect(playersQuery({ q: "", tag: "" }, "hands", "desc", 1, 100)).toEqual({
      min_hands: "10",
      sort: "hands",
      dir: "desc",
      page: 1,
      size: 100,
    });
    expect(playersQuery({ q: "ann", min: "50", type: "fish", tag: "reg" }, "last_seen", "asc", 2, 100)).toEqual({
      q: "ann",
      min_hands: "50",
      type: "fish",
      tag: "reg",
      sort: "last_seen",
      dir: "asc",
      page: 2,
      size: 100,
    });
  });

  it("starts again at the first page on any change and drops emptied members", () => {
    expect(changedQuery({ q: "ann", page: "3", type: "fish" }, { type: "" })).toEqual({ q: "ann" });
  });

  it.each([
    [{ sort: "hands", dir: "desc" }, "hands", { sort: "hands", dir: "asc" }],
    [{ sort: "hands", dir: "asc" }, "hands", { sort: "hands", dir: "desc" }],
    [{ sort: "hands", dir: "desc" }, "vpip", { sort: "vpip", dir: "desc" }],
  ] as const)("from %j a click on %s sorts %j", (order, key, patch) => {
    expect(sortPatch({ ...order, page: 1, noNotes: false }, key)).toEqual(patch);
  });

  it.each([
    [{}, false],
    [{ min: "10", sort: "vpip" }, false],
    [{ min: "30" }, true],
    [{ q: "a" }, true],
    [{ notes: "none" }, true],
    [{ type: "nit" }, true],
    [{ tag: "reg" }, true],
  ])("filters in %j: %s", (query, expected) => {
    expect(hasFilters(query)).toBe(expected);
  });

  it("shows 130 unnoted opponents of the first 500 on two pages, capped when more exist", () => {
    const items = Array.from({ length: 500 }, (_v, i) => ({ id: i, has_notes: i >= 130 }));
    const first = noNotePage(items, 620, 1);
    expect(first.total).toBe(130);
    expect(first.items).toHaveLength(100);
    expect(first.capped).toBe(true);
    expect(pageCount(first.total, 100)).toBe(2);
    const second = noNotePage(items, 620, 2);
    expect(second.items.map((item) => item.id)).toEqual(Array.from({ length: 30 }, (_v, i) => 100 + i));
    expect(noNotePage(items.slice(0, 200), 200, 1).capped).toBe(false);
  });

  it.each([
    [{}, null],
    [{ notes: "none" }, "notes"],
    [{ notes: "none", q: "x" }, null],
    [{ type: "fish" }, "fish"],
    [{ type: "fish", sort: "hands" }, "fish"],
    [{ type: "fish", sort: "vpip" }, null],
    [{ type: "lag" }, null],
    [{ sort: "last_seen" }, "recent"],
    [{ sort: "last_seen", dir: "asc" }, null],
    [{ sort: "last_seen", tag: "reg" }, null],
  ])("the active tile of %j is %s", (query, tile) => {
    expect(activeTile(query)).toBe(tile);
  });
});

describe("met recently", () => {
  it("moves whole days at midnight UTC and refuses other texts", () => {
    expect(addDays("2026-03-03", -7)).toBe("2026-02-24");
    expect(addDays("2026-03-10 18:40", -7)).toBeNull();
  });

  it("keeps the week before the newest day met, newest first then most hands", () => {
    const items = [
      { id: 1, last_seen: "2026-03-01 10:00:00", hands: 80 },
      { id: 2, last_seen: "2026-03-10 09:00:00", hands: 40 },
      { id: 3, last_seen: "2026-03-03 00:00:00", hands: 300 },
      { id: 4, last_seen: "2026-03-10 09:00:00", hands: 90 },
      { id: 5, last_seen: null, hands: 500 },
    ];
    const lead = recentLead(items, items.length);
    expect(lead.newest).toBe("2026-03-10");
    expect(lead.cutoff).toBe("2026-03-03");
    expect(lead.rows.map((row) => row.id)).toEqual([4, 2, 3]);
    expect(lead.more).toBe(false);
  });

  it("says more exist only when the answer was capped and every row read is recent", () => {
    const items = [{ id: 1, last_seen: "2026-03-10", hands: 40 }];
    expect(recentLead(items, 900).more).toBe(true);
    expect(recentLead([...items, { id: 2, last_seen: "2026-01-01", hands: 40 }], 900).more).toBe(false);
    expect(recentLead([{ id: 3, last_seen: null }], 1)).toEqual({ rows: [], newest: null, cutoff: null, more: false });
  });
});
