import { describe, expect, it } from "vitest";
import {
  AP_GROUPS,
  actionProfitQuery,
  advancedOpen,
  apPaged,
  apPatched,
  baseParams,
  cellPatch,
  filtersOfStreet,
  groupRowPatch,
  groupValueLabel,
  groupsOfStreet,
  occurrencesParams,
  streetPatch,
  summaryParams,
} from "./apQuery";

const t = (key: string) => `<${key}>`;
const group = (key: string) => AP_GROUPS.find((entry) => entry.key === key)!;

describe("Action Profit screen state", () => {
  it("reads defaults from an empty query and refuses unknown values", () => {
    const state = actionProfitQuery({
      ap_street: "SHOWDOWN",
      ap_subject: "villain",
      ap_group: "nope",
      occ_sort: "x",
      occ_page: "y",
    });
    expect(state).toMatchObject({ street: "FLOP", subject: "hero", sort: "time", page: 0, filters: {}, selection: {} });
    expect(state.group.key).toBe("act");
  });

  it("neither offers nor sends a board filter on the preflop, and applies it again on a later street", () => {
    const query = { ap_suits: "mono", ap_eff: "e10_20" };
    const preflop = actionProfitQuery({ ...query, ap_street: "PREFLOP" });
    expect(preflop.filters).toEqual({ ap_eff: "e10_20" });
    expect(baseParams(preflop)).toEqual({ ap_street: "PREFLOP", ap_eff: "e10_20" });
    expect(filtersOfStreet("PREFLOP").map((f) => f.key)).not.toContain("ap_suits");
    expect(actionProfitQuery({ ...query, ap_street: "TURN" }).filters).toEqual({ ap_suits: "mono", ap_eff: "e10_20" });
  });

  it.each([
    ["PREFLOP", false],
    ["FLOP", false],
    ["TURN", true],
    ["RIVER", true],
  ] as const)("offers the new-card filter and grouping on %s: %s", (street, offered) => {
    expect(filtersOfStreet(street).some((f) => f.key === "ap_change")).toBe(offered);
    expect(groupsOfStreet(street).some((g) => g.key === "change")).toBe(offered);
  });

  it("falls back to grouping by action when the group does not apply to the street", () => {
    expect(actionProfitQuery({ ap_street: "PREFLOP", ap_group: "pot_type" }).group.key).toBe("act");
    expect(actionProfitQuery({ ap_group: "pot_type" }).group.key).toBe("pot_type");
  });

  it("sends the pool, the selection, the group and the occurrences' order and page", () => {
    const state = actionProfitQuery({
      ap_subject: "pool",
      ap_street: "RIVER",
      ap_spot: "vs_cbet",
      ap_act: "call",
      pos: "BTN",
      ap_group: "size",
      occ_sort: "ap_asc",
      occ_page: "1",
      ap_pot: "3bp",
    });
    expect(baseParams(state)).toEqual({ ap_street: "RIVER", ap_subject: "pool", ap_pot: "3bp", pos: "BTN" });
    expect(summaryParams(state)).toEqual({
      ap_street: "RIVER",
      ap_subject: "pool",
      ap_pot: "3bp",
      pos: "BTN",
      ap_spot: "vs_cbet",
      ap_act: "call",
      ap_group: "size",
    });
    expect(occurrencesParams(state)).toMatchObject({ sort: "ap", dir: "asc", page: 2, size: 50 });
    expect(summaryParams(actionProfitQuery({}))).toEqual({ ap_street: "FLOP" });
    expect(occurrencesParams(actionProfitQuery({}))).toMatchObject({ sort: "time", dir: "desc", page: 1 });
  });

  it("writes page 2 of the occurrences as occ_page 1 and returns to the first page on any change", () => {
    expect(apPaged({ ap_street: "TURN" }, 1)).toEqual({ ap_street: "TURN", occ_page: "1" });
    expect(apPaged({ occ_page: "1" }, 0)).toEqual({});
    expect(apPatched({ occ_page: "3", ap_pot: "srp" }, { ap_pot: "3bp" })).toEqual({ ap_pot: "3bp" });
    expect(apPatched({ ap_pot: "srp" }, { ap_pot: "" })).toEqual({});
  });

  it("clears spot, action and line on a street change; FLOP is the bare route", () => {
    expect(streetPatch("FLOP")).toEqual({ ap_street: "", ap_spot: "", ap_act: "", ap_tag: "" });
    expect(streetPatch("RIVER").ap_street).toBe("RIVER");
  });

  it("selects a cell and clears the selection when the selected cell is clicked again", () => {
    const state = actionProfitQuery({ ap_spot: "cbet_opp", ap_act: "bet", ap_tag: "cbet" });
    expect(cellPatch(state, "cbet_opp", "bet")).toEqual({ ap_spot: "", ap_act: "", ap_tag: "" });
    expect(cellPatch(state, "cbet_opp", "check")).toEqual({ ap_spot: "cbet_opp", ap_act: "check", ap_tag: "" });
  });

  it("opens the advanced filters when one of them holds a value on the street", () => {
    expect(advancedOpen(actionProfitQuery({}), false)).toBe(false);
    expect(advancedOpen(actionProfitQuery({ ap_allin: "1" }), false)).toBe(true);
    expect(advancedOpen(actionProfitQuery({ ap_street: "PREFLOP", ap_suits: "mono" }), false)).toBe(false);
    expect(advancedOpen(actionProfitQuery({}), true)).toBe(true);
  });
});

describe("group rows", () => {
  it.each([
    ["act", "call", "<ap.act.call>"],
    ["pot_type", "3bp", "<ap.pot.3bp>"],
    ["position", "UTG1", "UTG+1"],
    ["month", "2026-03", "2026-03"],
    ["tag", null, "<ap.none>"],
    ["tag", "", "<ap.none>"],
  ])("a %s row %j reads %s", (key, value, label) => {
    expect(groupValueLabel(t, (code) => (code === "UTG1" ? "UTG+1" : code), group(key), value)).toBe(label);
  });

  it.each([
    ["act", "call", { ap_act: "call" }],
    ["position", "BTN", { pos: "BTN" }],
    ["rel_pos", "ip", { ap_rel: "ip" }],
    ["month", "2026-03", null],
    ["act", null, null],
  ])("picking a %s row %j sets %j", (key, value, patch) => {
    expect(groupRowPatch(group(key), value)).toEqual(patch);
  });
});
