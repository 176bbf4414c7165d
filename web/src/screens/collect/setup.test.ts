import { describe, expect, it } from "vitest";
import type { AccountRecord } from "../../worker";
import {
  FRESH_COLLECTION_MS,
  addDays,
  canStart,
  collectionWindow,
  decideSetup,
  elapsedSeconds,
  hasPayoutGap,
  localDay,
  payoutCoverageOf,
  scopeParams,
  type CollectPreviewResult,
  type ResumableEntry,
} from "./setup";

const TODAY = "2026-03-29";
const NOW = Date.parse("2026-03-29T12:00:00Z");

function account(coverage: AccountRecord["coverage"], id = "a1"): AccountRecord {
  return { account_id: id, nickname: "Hero", brand: "NATURAL8", active: true, coverage };
}

function job(id: string, accountId: string): ResumableEntry {
  return { job_id: id, account_id: accountId, account: { nickname: "N" }, params: { from: TODAY, to: TODAY } };
}

describe("day arithmetic", () => {
  it.each([
    ["2026-03-29", 1, "2026-03-30"],
    ["2026-03-01", -1, "2026-02-28"],
    ["2024-03-01", -1, "2024-02-29"],
    ["2026-12-31", 1, "2027-01-01"],
    // Across the European and American clock changes the date part still moves by whole days.
    ["2026-03-28", 2, "2026-03-30"],
    ["2026-11-01", -89, "2026-08-04"],
  ])("%s + %i days = %s", (day, n, expected) => {
    expect(addDays(day, n)).toBe(expected);
  });

  it("takes today from the local calendar", () => {
    const at = new Date(2026, 0, 5, 23, 59).getTime();
    expect(localDay(at)).toBe("2026-01-05");
  });

  it("counts elapsed seconds rounded and never negative", () => {
    expect(elapsedSeconds(1_000, 2_499)).toBe(1);
    expect(elapsedSeconds(1_000, 2_500)).toBe(2);
    expect(elapsedSeconds(5_000, 1_000)).toBe(0);
  });
});

describe("collectionWindow", () => {
  it.each([
    ["no last day", null, "2026-03-23"],
    ["a last day that is not a date", "29/03/2026", "2026-03-23"],
    ["last day today: from yesterday", TODAY, "2026-03-28"],
    ["last day a week ago: one day of overlap", "2026-03-22", "2026-03-21"],
    ["last day after today: from today", "2026-04-02", TODAY],
    ["last day tomorrow: from today", "2026-03-30", TODAY],
    ["last day more than 90 days back: today − 89", "2025-10-01", "2025-12-30"],
    ["last day exactly at the floor + 1", "2025-12-31", "2025-12-30"],
  ])("%s", (_name, lastDay, from) => {
    expect(collectionWindow(lastDay, TODAY)).toEqual({ from, to: TODAY });
  });
});

describe("decideSetup", () => {
  const base = { account: account({ to: "2026-03-20" }), resumable: [] as ResumableEntry[], today: TODAY, now: NOW };

  it.each([
    ["identifying", "identifying", { kind: "identifying" }],
    ["identity_failed", "identity_failed", { kind: "identifying" }],
    ["closed", "closed", { kind: "connect", reason: "closed", resumable: false }],
    ["waiting_login", "waiting_login", { kind: "connect", reason: "waiting_login", resumable: false }],
    ["login_expired", "login_expired", { kind: "connect", reason: "login_expired", resumable: false }],
    ["an unknown status", "sleeping", { kind: "connect", reason: "closed", resumable: false }],
  ])("browser %s", (_name, status, expected) => {
    expect(decideSetup({ ...base, status })).toEqual(expected);
  });

  it("asks to connect when connected without an account, noting a resumable job", () => {
    expect(decideSetup({ ...base, status: "connected", account: null, resumable: [job("j1", "a1")] })).toEqual({
      kind: "connect",
      reason: "closed",
      resumable: true,
    });
  });

  it("offers the account's own resumable job first, else any other", () => {
    const own = job("mine", "a1");
    const other = job("theirs", "a2");
    expect(decideSetup({ ...base, status: "connected", resumable: [other, own] })).toEqual({
      kind: "resume",
      job: own,
    });
    expect(decideSetup({ ...base, status: "connected", resumable: [other] })).toEqual({ kind: "resume", job: other });
  });

  it.each([
    ["no coverage", undefined],
    ["no last day", { hands: 0 }],
    ["a last day of another form", { to: "2026-3-20" }],
  ])("a first collection with %s starts 6 days back", (_name, coverage) => {
    expect(decideSetup({ ...base, status: "connected", account: account(coverage) })).toEqual({
      kind: "first",
      nick: "Hero",
      brand: "NATURAL8",
      from: "2026-03-23",
      to: TODAY,
    });
  });

  it.each([
    ["exactly 6 hours ago: not fresh", NOW - FRESH_COLLECTION_MS, false],
    ["a millisecond younger: fresh", NOW - FRESH_COLLECTION_MS + 1, true],
    ["an hour ago: fresh", NOW - 3_600_000, true],
  ])("last collected %s", (_name, at, fresh) => {
    const collectedAt = new Date(at).toISOString();
    const decision = decideSetup({
      ...base,
      status: "connected",
      account: account({ to: "2026-03-20", last_collected_at: collectedAt }),
    });
    expect(decision).toEqual({
      kind: "new",
      nick: "Hero",
      brand: "NATURAL8",
      lastCollectedAt: collectedAt,
      lastDay: "2026-03-20",
      fresh,
      from: "2026-03-19",
      to: TODAY,
    });
  });

  it("is not fresh without a readable collection time", () => {
    for (const last_collected_at of [undefined, "", "soon"]) {
      const decision = decideSetup({
        ...base,
        status: "connected",
        account: account({ to: "2026-03-20", last_collected_at }),
      });
      expect(decision).toMatchObject({ kind: "new", fresh: false });
    }
  });
});

describe("start and its parameters", () => {
  const preview = (new_entries: number, existing_entries: number): CollectPreviewResult => ({
    entries: [],
    totals: { new_entries, existing_entries, running_entries: 0, est_hands: 0 },
    from: TODAY,
    to: TODAY,
    tz: "UTC",
    history_from: "2025-01-01",
  });
  const ready = { connected: true, checking: false, starting: false, preview: null };

  it("sends dates only with a range", () => {
    expect(scopeParams("new", "2026-03-01", TODAY)).toEqual({ mode: "new" });
    expect(scopeParams("zip", "2026-03-01", TODAY)).toEqual({ mode: "zip" });
    expect(scopeParams("range", "2026-03-01", TODAY)).toEqual({ mode: "range", from: "2026-03-01", to: TODAY });
  });

  it.each([
    ["new, connected", { scope: "new" }, true],
    ["new, not connected", { scope: "new", connected: false }, false],
    ["zip, not connected", { scope: "zip", connected: false }, true],
    ["zip while starting", { scope: "zip", starting: true }, false],
    ["new while checking", { scope: "new", checking: true }, false],
    ["range with nothing found", { scope: "range", preview: preview(0, 0) }, false],
    ["range with only saved entries", { scope: "range", preview: preview(0, 2) }, true],
    ["new with nothing found", { scope: "new", preview: preview(0, 0) }, true],
    ["range without a preview", { scope: "range" }, true],
  ] as const)("%s → %s", (_name, input, expected) => {
    expect(canStart({ ...ready, ...input })).toBe(expected);
  });
});

describe("payout coverage", () => {
  it("counts rows without a buy-in; anything but a list is unknown", () => {
    expect(payoutCoverageOf([{ buy_in: 5 }, { buy_in: null }, {}, { buy_in: 0 }])).toEqual({
      missing: 2,
      tournaments: 4,
    });
    expect(payoutCoverageOf({ rows: [] })).toBeNull();
  });

  it.each([
    [null, false],
    [{ missing: 4, tournaments: 10 }, false],
    [{ missing: 5, tournaments: 10 }, true],
  ])("gap in %j → %s", (coverage, expected) => {
    expect(hasPayoutGap(coverage)).toBe(expected);
  });
});
