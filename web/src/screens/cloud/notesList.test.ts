import { describe, expect, it } from "vitest";
import type { NotesStatusRow } from "../../analysis";
import { INITIAL_NOTES_SYNC_STATUS, type NotesRequest } from "../../cloud";
import {
  EMPTY_NOTES_FILTER,
  aiStatView,
  nextHandsSort,
  passesNotesFilter,
  requestsSummary,
  selectionKey,
  sortByHands,
  type NotesFilter,
} from "./notesList";

const row = (fields: Partial<NotesStatusRow> = {}): NotesStatusRow => ({
  player_id: 1,
  nickname: "BigFish",
  brand: "GG",
  hands: 120,
  note_hands: 100,
  written_at: "2026-11-20 10:00",
  reason: "noted",
  label: "fish",
  ...fields,
});

describe("passesNotesFilter", () => {
  it.each<[string, Partial<NotesFilter>, Partial<NotesStatusRow>, boolean]>([
    ["no filter", {}, {}, true],
    ["query trimmed and case-blind", { query: "  bigf " }, {}, true],
    ["query not in the nickname", { query: "shark" }, {}, false],
    ["label all", { label: "all" }, { label: null }, true],
    ["label none with a label", { label: "none" }, {}, false],
    ["label none without one", { label: "none" }, { label: null }, true],
    ["a named label matches", { label: "fish" }, {}, true],
    ["a named label does not", { label: "nit" }, {}, false],
    ["from on the written day", { from: "2026-11-20" }, {}, true],
    ["from after the written day", { from: "2026-11-21" }, {}, false],
    ["to before the written day", { to: "2026-11-19" }, {}, false],
    ["within the range", { from: "2026-11-01", to: "2026-11-30" }, {}, true],
    ["a date range with no written date", { from: "2026-01-01" }, { written_at: null }, false],
    ["a date range with a written time that is no date", { to: "2027-01-01" }, { written_at: "yesterday" }, false],
    ["growth 20% at least", { minGrowth: 0.2 }, {}, true],
    ["growth below the minimum", { minGrowth: 0.2 }, { hands: 119 }, false],
    ["growth unknown without note hands", { minGrowth: 0.1 }, { note_hands: 0 }, false],
  ])("%s", (_, filter, fields, passes) => {
    expect(passesNotesFilter(row(fields), { ...EMPTY_NOTES_FILTER, ...filter })).toBe(passes);
  });
});

describe("selection and sorting", () => {
  it("tells the same nickname on two brands apart", () => {
    expect(selectionKey({ nickname: "a", brand: "GG" })).not.toBe(selectionKey({ nickname: "a", brand: "N8" }));
    expect(selectionKey({ nickname: "a", brand: null })).toBe("a\u0000");
  });

  it("cycles none, descending, ascending and back, none keeping the given order", () => {
    expect([nextHandsSort("none"), nextHandsSort("desc"), nextHandsSort("asc")]).toEqual(["desc", "asc", "none"]);
    const rows = [{ hands: 5 }, { hands: 50 }, { hands: null }, { hands: 20 }];
    expect(sortByHands(rows, "none")).toBe(rows);
    expect(sortByHands(rows, "desc").map((r) => r.hands)).toEqual([50, 20, 5, null]);
    expect(sortByHands(rows, "asc").map((r) => r.hands)).toEqual([null, 5, 20, 50]);
  });
});

const request = (status: string, opponents: string[], updated_at = "2026-12-01T10:00:00Z"): NotesRequest => ({
  request_id: `r-${status}-${updated_at}`,
  status,
  opponents: opponents.map((s, i) => ({ nickname: `p${i}`, status: s })),
  updated_at,
});

describe("the requests summary and the AI-notes stat", () => {
  it("counts open requests and the opponents written in them, and the last done time", () => {
    expect(
      requestsSummary([
        request("queued", ["queued", "queued"]),
        request("in_progress", ["done", "in_progress", "queued"]),
        request("done", ["done"], "2026-12-02T08:00:00Z"),
        request("done", ["done"], "2026-12-03T08:00:00Z"),
        request("failed", ["failed"], "2026-12-04T08:00:00Z"),
      ]),
    ).toEqual({ open: 2, total: 5, written: 2, lastDone: "2026-12-03T08:00:00Z" });
  });

  it.each([
    ["a sign-in error", { error: { code: "SIGNED_OUT" }, at: 1 }, { value: "—", sub: { key: "ai.card_signin" } }],
    [
      "another error",
      { error: { code: "OFFLINE" }, at: 1 },
      { value: "—", sub: { key: "ai.requests_error", args: { code: "OFFLINE" } }, tone: "neg" },
    ],
    ["no poll yet", {}, { value: "…", sub: { key: "ai.card_loading" } }],
    [
      "open requests",
      { at: 1, requests: [request("in_progress", ["done", "queued", "queued"])] },
      { value: "1/3", sub: { key: "ai.card_open", args: { count: 1, left: 2 } } },
    ],
    [
      "all done",
      { at: 1, requests: [request("done", ["done"])] },
      { value: "0", sub: { key: "ai.card_done", args: { time: "at 2026-12-01T10:00:00Z" } } },
    ],
    ["none", { at: 1 }, { value: "0", sub: { key: "ai.card_none" } }],
  ])("with %s", (_, fields, view) => {
    expect(aiStatView({ ...INITIAL_NOTES_SYNC_STATUS, ...fields }, (at) => `at ${at}`)).toEqual(view);
  });
});
