import { describe, expect, it } from "vitest";
import { countsAsCash, findPayoutGaps, heroAccountsOfMeta } from "./gaps";
import { followTracker, isRebuilding, startTracker } from "./rebuild";

describe("countsAsCash", () => {
  it.each<[unknown, unknown, boolean]>([
    [3, 20, true],
    [4, 20, false],
    [15, 100, true],
    [16, 100, false],
    [20, null, true],
    [21, undefined, false],
    [20, 0, true],
    [0, 100, false],
    [-1, null, false],
    [null, 10, false],
  ])("place %s of %s: %s", (rank, players, cash) => {
    expect(countsAsCash(rank, players)).toBe(cash);
  });
});

describe("findPayoutGaps", () => {
  const TODAY = "2026-03-20";
  const heroes = [
    { id: 1, nickname: "Alpha", brand: "NATURAL8" },
    { id: 2, nickname: "Beta", brand: "NATURAL8" },
    { id: 3, nickname: "Gamma", brand: "NATURAL8" },
  ];
  const row = (player_id: unknown, started: string | undefined, fields: object = {}) => ({
    player_id,
    started,
    ...fields,
  });

  it("counts entries, buy-ins, recent days and older gaps per hero, the most recent gaps first", () => {
    const rows = [
      row(1, "2026-03-19T20:00:00Z", { buy_in: 5 }),
      row(1, "2025-11-01T20:00:00Z"),
      row(2, "2026-03-18T20:00:00Z", { buy_in: null }),
      row(2, "2026-03-19T21:00:00Z"),
      row(2, "2026-03-18T22:00:00Z"),
      row(2, "2025-12-20T22:00:00Z"), // the day before the window
      row(2, "2025-12-21T22:00:00Z"), // its first day
      row(2, undefined),
      row(3, "2026-03-19T20:00:00Z", { buy_in: 0 }),
      row(9, "2026-03-19T20:00:00Z"), // no hero of ours
      row(undefined, "2026-03-19T20:00:00Z"),
      null,
    ];
    const gaps = findPayoutGaps(rows, heroes, TODAY);
    expect(gaps.map((g) => g.nickname)).toEqual(["Beta", "Alpha"]);
    expect(gaps[0]).toMatchObject({
      entries: 6,
      withMoney: 0,
      recentMissing: 4,
      oldMissing: 2,
      recentDays: [
        { day: "2026-03-19", missing: 1 },
        { day: "2026-03-18", missing: 2 },
        { day: "2025-12-21", missing: 1 },
      ],
    });
    expect(gaps[1]).toMatchObject({ entries: 2, withMoney: 1, recentMissing: 0, oldMissing: 1 });
  });

  it("lists likely cashes by place, then the newest day", () => {
    const rows = [
      row(1, "2026-03-10T20:00:00Z", { rank: 2, players: 50, name: "Sunday Main" }),
      row(1, "2026-03-12T20:00:00Z", { rank: 2, players: 30, name: "Turbo" }),
      row(1, "2026-03-11T20:00:00Z", { rank: 1 }),
      row(1, "2026-03-11T20:00:00Z", { rank: 40, players: 50 }),
      row(1, "2026-03-11T20:00:00Z", { rank: 1, players: 10, buy_in: 3 }),
    ];
    const [gap] = findPayoutGaps(rows, heroes, TODAY);
    expect(gap.cashes).toEqual([
      { name: "", rank: 1, players: null, day: "2026-03-11" },
      { name: "Turbo", rank: 2, players: 30, day: "2026-03-12" },
      { name: "Sunday Main", rank: 2, players: 50, day: "2026-03-10" },
    ]);
  });

  it("keeps the list order among accounts with as many recent gaps, and drops accounts without any", () => {
    const rows = [
      row(2, "2026-03-01T10:00:00Z"),
      row(1, "2026-03-02T10:00:00Z"),
      row(3, "2026-03-02T10:00:00Z", { buy_in: 1 }),
    ];
    expect(findPayoutGaps(rows, heroes, TODAY).map((g) => g.nickname)).toEqual(["Alpha", "Beta"]);
    expect(findPayoutGaps(rows, [], TODAY)).toEqual([]);
  });

  it("reads the hero accounts of a meta answer", () => {
    expect(heroAccountsOfMeta({ hero_accounts: [heroes[0], { id: 4 }, null] })).toEqual([heroes[0]]);
    expect(heroAccountsOfMeta(null)).toEqual([]);
    expect(heroAccountsOfMeta({ hero_accounts: "x" })).toEqual([]);
  });
});

describe("rebuild tracking", () => {
  const verified = (built_at: string) => ({ status: "verified", built_at });

  it("counts a rebuild from the start until a new build time arrives", () => {
    let tracker = startTracker(verified("T1"));
    expect(tracker).toEqual({ builtAt: "T1", sawBuilding: false });
    expect(isRebuilding(verified("T1"), tracker)).toBe(true);
    tracker = followTracker(verified("T1"), tracker)!;
    expect(tracker).not.toBeNull();
    expect(followTracker(verified("T2"), tracker)).toBeNull();
    expect(isRebuilding(verified("T2"), tracker)).toBe(false);
  });

  it("ends once the worker has reported building and stopped, even with the same build time", () => {
    let tracker = startTracker(verified("T1"));
    tracker = followTracker({ status: "building", built_at: "T1" }, tracker)!;
    expect(tracker.sawBuilding).toBe(true);
    expect(isRebuilding({ status: "building", built_at: "T1" }, tracker)).toBe(true);
    expect(isRebuilding(verified("T1"), tracker)).toBe(false);
    expect(followTracker(verified("T1"), tracker)).toBeNull();
  });

  it("a first build: no build time before, one after", () => {
    const tracker = startTracker(null);
    expect(tracker).toEqual({ builtAt: null, sawBuilding: false });
    expect(isRebuilding({ status: "empty" }, tracker)).toBe(true);
    expect(isRebuilding(verified("T1"), tracker)).toBe(false);
    expect(isRebuilding({ status: "building" }, null)).toBe(true);
  });
});
