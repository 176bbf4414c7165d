import { describe, expect, it } from "vitest";
import { buildI18n } from "../../i18n";
import type { AccountRecord, AnalysisStatus } from "../../worker";
import {
  DAY_MS,
  STALE_ANALYSIS_MS,
  accountHealth,
  analysisHealthState,
  assessDataHealth,
  daysAgoLabel,
  formatStorageSize,
  freshnessTone,
  healthTotals,
  latestCollection,
  namedTone,
  type DataHealthInput,
} from "./health";

const NOW = Date.parse("2026-03-20T12:00:00Z");
const BUILT = "2026-03-20T10:00:00.000Z";

function acct(id: string, fields: Partial<AccountRecord["coverage"]> & { active?: boolean } = {}): AccountRecord {
  const { active = false, ...coverage } = fields;
  return { account_id: id, nickname: id.toUpperCase(), brand: "NATURAL8", active, coverage };
}

const daysAgo = (days: number, extraMs = 0) => new Date(NOW - days * DAY_MS - extraMs).toISOString();
const verified: AnalysisStatus = { status: "verified", built_at: BUILT };
const named = (hands: number, hands_named: number, days = 1) => ({
  hands,
  hands_named,
  last_collected_at: daysAgo(days),
});

describe("tones", () => {
  it.each([
    [null, null],
    [1, "good"],
    [0.95, "good"],
    [0.9499, "warn"],
    [0.8, "warn"],
    [0.7999, "crit"],
    [0, "crit"],
  ])("named share %s is %s", (ratio, tone) => {
    expect(namedTone(ratio)).toBe(tone);
  });

  it.each([
    [null, null],
    [0, "good"],
    [6, "good"],
    [7, "warn"],
    [27, "warn"],
    [28, "crit"],
  ])("%s days since the last collection is %s", (days, tone) => {
    expect(freshnessTone(days)).toBe(tone);
  });
});

describe("accountHealth and the totals", () => {
  it("caps the named hands at the hands, rounds the days down and never below 0", () => {
    const health = accountHealth(
      acct("a", { hands: 100, hands_named: 120, last_collected_at: daysAgo(2, -3_600_000) }),
      NOW,
    );
    expect(health).toMatchObject({ hands: 100, named: 100, namedRatio: 1, namedTone: "good", daysSince: 1 });
    const future = accountHealth(acct("b", { last_collected_at: new Date(NOW + DAY_MS).toISOString() }), NOW);
    expect(future.daysSince).toBe(0);
  });

  it("gives no ratio, a neutral tone and no days for an account without hands or a readable time", () => {
    expect(accountHealth(acct("a", { last_collected_at: "yesterday" }), NOW)).toMatchObject({
      hands: 0,
      named: 0,
      namedRatio: null,
      namedTone: null,
      daysSince: null,
      freshTone: null,
    });
  });

  it("sums the hands, takes the smallest known days and the latest readable collection", () => {
    const accounts = [
      acct("a", named(100, 90, 9)),
      acct("b", named(300, 300, 3)),
      acct("c", { last_collected_at: "bad" }),
    ];
    const totals = healthTotals(accounts.map((a) => accountHealth(a, NOW)));
    expect(totals).toEqual({ hands: 400, named: 390, ratio: 390 / 400, daysSince: 3 });
    expect(healthTotals([])).toEqual({ hands: 0, named: 0, ratio: null, daysSince: null });
    expect(latestCollection(accounts)).toBe(daysAgo(3));
    expect(latestCollection([acct("c", { last_collected_at: "bad" })])).toBeNull();
  });
});

describe("analysisHealthState", () => {
  const collectedAt = (ms: number) => [
    acct("a", { hands: 10, last_collected_at: new Date(Date.parse(BUILT) + ms).toISOString() }),
  ];
  it.each<[string, AnalysisStatus | null, AccountRecord[], boolean, string]>([
    ["the page's rebuild flag", verified, [], true, "building"],
    ["a building status", { status: "building" }, [], false, "building"],
    ["no record, hands collected", null, [acct("a", { hands: 5 })], false, "missing"],
    ["an empty analysis, no hands", { status: "empty" }, [acct("a", { hands: 0 })], false, "empty"],
    ["needs attention", { status: "needs_attention", built_at: BUILT }, [], false, "needs_attention"],
    ["a collection exactly 30 minutes after the build", verified, collectedAt(STALE_ANALYSIS_MS), false, "verified"],
    ["a collection 30 minutes and 1 ms after", verified, collectedAt(STALE_ANALYSIS_MS + 1), false, "stale"],
    [
      "a build time that does not parse",
      { status: "verified", built_at: "soon" },
      collectedAt(-DAY_MS),
      false,
      "stale",
    ],
    [
      "a build time that does not parse, no collection",
      { status: "verified", built_at: "soon" },
      [acct("a")],
      false,
      "verified",
    ],
  ])("%s", (_name, analysis, accounts, rebuilding, expected) => {
    expect(analysisHealthState(analysis, accounts, rebuilding)).toBe(expected);
  });
});

describe("assessDataHealth", () => {
  const input = (fields: Partial<DataHealthInput>): DataHealthInput => ({
    accounts: [acct("a", { ...named(100, 100), active: true })],
    analysis: verified,
    rebuilding: false,
    coverage: { missing: 0, tournaments: 40 },
    now: NOW,
    ...fields,
  });

  it.each<[string, Partial<DataHealthInput>, object]>([
    ["no accounts", { accounts: [], analysis: null }, { kind: "no_accounts" }],
    ["a rebuild under way", { rebuilding: true }, { kind: "building" }],
    ["an analysis that needs attention", { analysis: { status: "needs_attention" } }, { kind: "analysis_attention" }],
    ["hands but no analysis", { analysis: null }, { kind: "analysis_missing" }],
    [
      "an empty analysis without hands goes on to the last collection",
      { analysis: { status: "empty" }, accounts: [acct("a", { active: true, last_collected_at: daysAgo(8) })] },
      { kind: "collect_stale", account_id: "a", nickname: "A", days: 8 },
    ],
    [
      "a stale analysis",
      { accounts: [acct("a", { hands: 5, last_collected_at: "2026-03-20T11:00:00Z" })] },
      { kind: "analysis_stale" },
    ],
    [
      "the lowest named share, the earlier account on a tie",
      { accounts: [acct("a", named(100, 96)), acct("b", named(100, 90)), acct("c", named(200, 180))] },
      { kind: "names_low", account_id: "b", nickname: "B", ratio: 0.9, missing: 10 },
    ],
    ["exactly 0.95 named is not low", { accounts: [acct("a", { ...named(100, 95), active: true })] }, { kind: "ok" }],
    ["four buy-ins missing is no gap", { coverage: { missing: 4, tournaments: 40 } }, { kind: "ok" }],
    [
      "five buy-ins missing",
      { coverage: { missing: 5, tournaments: 40 } },
      { kind: "payouts_missing", missing: 5, tournaments: 40 },
    ],
    ["no coverage known", { coverage: null }, { kind: "ok" }],
    [
      "the active account collected 7 days ago",
      { accounts: [acct("a", { ...named(100, 100, 7), active: true })] },
      { kind: "collect_stale", account_id: "a", nickname: "A", days: 7 },
    ],
    [
      "the active account collected 6 days ago",
      { accounts: [acct("a", { ...named(100, 100, 6), active: true })] },
      { kind: "ok" },
    ],
    [
      "an active account without a collection time never goes stale",
      { accounts: [acct("a", { hands: 0, active: true }), acct("b", named(100, 100, 90))] },
      { kind: "ok" },
    ],
    [
      "without an active account, the freshest one decides",
      { accounts: [acct("a", named(100, 100, 40)), acct("b", named(100, 100, 9)), acct("c", { hands: 0 })] },
      { kind: "collect_stale", account_id: "b", nickname: "B", days: 9 },
    ],
  ])("%s", (_name, fields, expected) => {
    expect(assessDataHealth(input(fields))).toEqual(expected);
  });
});

describe("labels", () => {
  const { t, gb } = buildI18n("en", "UTC", "Safari");
  it.each([
    [null, "—"],
    [0, "Today"],
    [1, "1 day ago"],
    [12, "12 days ago"],
  ])("%s days reads %s", (days, text) => {
    expect(daysAgoLabel(days, t)).toBe(text);
  });

  it.each([
    [0, "0 MB"],
    [1, "1 MB"],
    [1024 ** 2 * 1.4, "1 MB"],
    [1024 ** 3 - 1, "1,024 MB"],
    [1024 ** 3, "1 GB"],
    [1024 ** 3 * 2.25, "2.3 GB"],
  ])("%s bytes are %s", (bytes, text) => {
    expect(formatStorageSize(bytes, t, gb)).toBe(text);
  });
});
