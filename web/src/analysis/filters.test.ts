// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  FILTERS_STORAGE_KEY,
  activeFilterCount,
  clearAnalysisFilters,
  getAnalysisFilters,
  periodStart,
  rangePatch,
  rangeValue,
  readStoredFilters,
  reloadAnalysisFilters,
  setAnalysisFilters,
  subscribeAnalysisFilters,
} from "./filters";

beforeEach(() => {
  window.sessionStorage.clear();
  reloadAnalysisFilters();
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("stored filters", () => {
  it("survive a reload of the page through session storage", () => {
    setAnalysisFilters({ date_from: "2026-03-04", name: "Bounty Hunters", buyin_min: 5 });
    expect(JSON.parse(window.sessionStorage.getItem(FILTERS_STORAGE_KEY)!)).toEqual({
      date_from: "2026-03-04",
      name: "Bounty Hunters",
      buyin_min: "5",
    });
    expect(readStoredFilters()).toEqual(getAnalysisFilters());
  });

  it.each([
    ["text that is not JSON", "{oops"],
    ["a list", '["name"]'],
    ["a number", "7"],
    ["null", "null"],
  ])("read as an empty record from %s", (_case, text) => {
    window.sessionStorage.setItem(FILTERS_STORAGE_KEY, text);
    expect(readStoredFilters()).toEqual({});
  });

  it("keep only the ten members with non-empty texts", () => {
    window.sessionStorage.setItem(
      FILTERS_STORAGE_KEY,
      JSON.stringify({ name: "Daily", currency: "", buyin_min: 5, stack_max: null, hero: "7", date_to: "2026-01-02" }),
    );
    expect(readStoredFilters()).toEqual({ name: "Daily", date_to: "2026-01-02" });
  });

  it("give an empty record when storage cannot be read, and keep changes when it cannot be written", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(readStoredFilters()).toEqual({});
    setAnalysisFilters({ currency: "USD" });
    expect(getAnalysisFilters()).toEqual({ currency: "USD" });
  });
});

describe("setAnalysisFilters", () => {
  it("sets non-empty values, deletes empty ones and ignores unknown members", () => {
    setAnalysisFilters({ name: "Daily", currency: "USD", stack_min: "10" });
    setAnalysisFilters({ name: "", stack_min: null, players_max: "9", ...({ hero: "1" } as object) });
    expect(getAnalysisFilters()).toEqual({ currency: "USD", players_max: "9" });
  });

  it("tells subscribers of a change and not of a patch that changes nothing", () => {
    const listener = vi.fn();
    const unsubscribe = subscribeAnalysisFilters(listener);
    setAnalysisFilters({ name: "Daily" });
    setAnalysisFilters({ name: "Daily", currency: "" });
    unsubscribe();
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it("clear empties the record", () => {
    setAnalysisFilters({ name: "Daily", date_from: "2026-01-01", buyin_max: "20" });
    clearAnalysisFilters();
    expect(getAnalysisFilters()).toEqual({});
    expect(JSON.parse(window.sessionStorage.getItem(FILTERS_STORAGE_KEY)!)).toEqual({});
  });
});

describe("activeFilterCount", () => {
  it.each([
    [{}, 0],
    [{ name: "x", currency: "USD" }, 2],
    [{ date_from: "2026-01-01", date_to: "2026-01-31" }, 1],
    [{ date_to: "2026-01-31", buyin_min: "1", stack_max: "10", players_min: "2" }, 4],
    [{ name: "x", currency: "EUR", date_from: "a", buyin_max: "5", stack_min: "1", players_max: "9" }, 6],
  ])("%j → %i", (filters, count) => {
    expect(activeFilterCount(filters)).toBe(count);
  });
});

describe("periodStart", () => {
  it.each([
    [7, "2026-03-10 18:40:00", "2026-05-01", "2026-03-04"],
    [0, "2026-03-10 18:40:00", "2026-05-01", ""],
    [1, "2026-03-10T18:40:00Z", "2026-05-01", "2026-03-10"],
    [30, "2026-03-10", "2026-05-01", "2026-02-09"],
    [90, "2024-03-01 01:00", "2026-05-01", "2023-12-03"],
    [7, null, "2026-01-03", "2025-12-28"],
    [7, "", "2026-01-03", "2025-12-28"],
    [7, "03/10/2026", "2026-01-03", "2025-12-28"],
    [7, "2026-02-30 10:00", "2026-01-03", "2025-12-28"],
  ])("%i days ending at %j (today %s) start %j", (days, lastHand, today, start) => {
    expect(periodStart(days, lastHand, today)).toBe(start);
  });
});

describe("range selects", () => {
  it.each([
    ["0-10", { stack_min: "0", stack_max: "10" }],
    ["60-", { stack_min: "60", stack_max: "" }],
    ["", { stack_min: "", stack_max: "" }],
  ])("choice %j changes the pair to %j", (value, patch) => {
    expect(rangePatch(value, "stack_min", "stack_max")).toEqual(patch);
  });

  it.each([
    [undefined, undefined, ""],
    ["7", "9", "7-9"],
    ["60", undefined, "60-"],
    [undefined, "10", "-10"],
  ])("the pair %j, %j shows as %j", (min, max, value) => {
    expect(rangeValue(min, max)).toBe(value);
  });
});
