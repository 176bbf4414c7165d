import { describe, expect, it } from "vitest";
import {
  nextOpponentSort,
  normalizeAofPlayers,
  normalizeAofSummary,
  orderSpotKeys,
  parseAofSpot,
  poolVerdict,
  readAofFilters,
  wrongAofFilters,
  requestParams,
  sortOpponents,
  stakeOrder,
  type AofPlayer,
} from "./aof";

describe("parseAofSpot", () => {
  it.each([
    ["BTN first_in", undefined, { position: "BTN", spot: "first_in", kind: "first_in", vs: null }],
    ["vs_BTN", "SB", { position: "SB", spot: "vs_BTN", kind: "vs", vs: "BTN" }],
    ["vs_multi", "None", { position: "?", spot: "vs_multi", kind: "vs_multi", vs: null }],
    ["None vs_SB", undefined, { position: "?", spot: "vs_SB", kind: "vs", vs: "SB" }],
    ["limp", null, { position: "?", spot: "limp", kind: "other", vs: null }],
    ["", "BB", { position: "BB", spot: "", kind: "other", vs: null }],
  ] as const)("%j with position %s", (text, position, spot) => {
    expect(parseAofSpot(text, position)).toEqual(spot);
  });

  it("orders spots by position, kind, all-in player, then text", () => {
    expect(
      orderSpotKeys([
        "BB vs_multi",
        "BB vs_SB",
        "SB first_in",
        "BB vs_XX",
        "BB vs_CO",
        "CO first_in",
        "BTN first_in",
        "BB odd",
      ]),
    ).toEqual([
      "BTN first_in",
      "SB first_in",
      "BB vs_CO",
      "BB vs_SB",
      "BB vs_XX",
      "BB vs_multi",
      "BB odd",
      "CO first_in",
    ]);
  });
});

describe("stakeOrder", () => {
  it("orders by the number after the slash, stakes without one last", () => {
    expect(["$0.25/$0.5", "Zoom", "$1/$2", "$0.1/$0.2", "Alpha"].sort(stakeOrder)).toEqual([
      "$0.1/$0.2",
      "$0.25/$0.5",
      "$1/$2",
      "Alpha",
      "Zoom",
    ]);
  });
});

describe("poolVerdict", () => {
  it.each([
    [{ n: 15, allin_pct: 28, pool_pct: 18 }, "looser"],
    [{ n: 14, allin_pct: 28, pool_pct: 18 }, null],
    [{ n: 40, allin_pct: 8, pool_pct: 18 }, "tighter"],
    [{ n: 40, allin_pct: 27.9, pool_pct: 18 }, null],
    [{ n: 40, allin_pct: null, pool_pct: 18 }, null],
  ] as const)("%j is %s", (spot, verdict) => {
    expect(poolVerdict(spot)).toBe(verdict);
  });
});

describe("reading answers", () => {
  it("reads anything not an object as empty and drops deviations with other actions", () => {
    const s = normalizeAofSummary({
      total: { hands: 3, money: "x", allin_pct: null },
      chart: { followed: { hands: 2 } },
      deviations: [
        { id: 1, action: "allin", chart: "fold", ev_bb: null },
        { id: 2, action: "call", chart: "fold" },
      ],
      stakes: ["$1/$2", 4],
    });
    expect(s.total).toMatchObject({ hands: 3, money: 0, allin_pct: null, net_bb: 0 });
    expect(Object.keys(s.chart)).toEqual(["followed"]);
    expect(s.deviations.map((d) => d.id)).toEqual(["1"]);
    expect(s.stakes).toEqual(["$1/$2"]);
    expect(normalizeAofSummary(null).total.hands).toBe(0);
  });

  it("drops players without a nickname and shown hands with other actions", () => {
    const p = normalizeAofPlayers({
      players: [
        { nickname: "", decisions: 3 },
        {
          nickname: "Kim",
          shown: [
            { hand: "AKo", action: "call" },
            { hand: "72o", action: "fold", spot: "vs_BTN" },
          ],
        },
      ],
    });
    expect(p.players.map((x) => x.nickname)).toEqual(["Kim"]);
    expect(p.players[0].shown).toEqual([{ hand: "72o", position: null, spot: "vs_BTN", action: "fold" }]);
    expect(p.naming).toEqual({ aliases: 0, named: 0 });
  });
});

describe("filters", () => {
  it("keeps a stake and only well-formed dates", () => {
    expect(readAofFilters({ stake: "$1/$2", from: "2026-01-02", to: "yesterday" })).toEqual({
      stake: "$1/$2",
      from: "2026-01-02",
      to: "",
    });
    expect(requestParams({ to: "", stake: "$1", from: undefined })).toEqual({ stake: "$1" });
  });

  it("names the set dates that name no calendar day", () => {
    const query = { from: "2026-13-45", to: "2026-02-30", stake: "$1" };
    expect(readAofFilters(query)).toEqual({ stake: "$1", from: "", to: "" });
    expect(wrongAofFilters(query)).toEqual(["from", "to"]);
    expect(wrongAofFilters({ from: "2026-02-28", to: "" })).toEqual([]);
  });
});

describe("opponents' order", () => {
  const player = (nickname: string, decisions: number, firstIn: number | null): AofPlayer => ({
    nickname,
    brand: "GG",
    decisions,
    first_in: { n: decisions, allin_pct: firstIn },
    facing: { n: 0, allin_pct: null },
    spots: {},
    shown: [],
    last_seen: null,
  });
  const players = [player("bo", 5, 30), player("Al", 9, null), player("cy", 7, 30)];

  it.each([
    [{ column: "decisions", direction: "desc" }, ["Al", "cy", "bo"]],
    [{ column: "player", direction: "asc" }, ["Al", "bo", "cy"]],
    [{ column: "first_in", direction: "asc" }, ["cy", "bo", "Al"]],
    [{ column: "first_in", direction: "desc" }, ["cy", "bo", "Al"]],
  ] as const)("%j", (sort, names) => {
    expect(sortOpponents(players, sort).map((p) => p.nickname)).toEqual(names);
  });

  it("starts a new column descending, the player column ascending", () => {
    expect(nextOpponentSort({ column: "decisions", direction: "desc" }, "player")).toEqual({
      column: "player",
      direction: "asc",
    });
    expect(nextOpponentSort({ column: "decisions", direction: "desc" }, "decisions").direction).toBe("asc");
    expect(nextOpponentSort({ column: "player", direction: "asc" }, "facing").direction).toBe("desc");
  });
});
