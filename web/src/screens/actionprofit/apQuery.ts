// The Action Profit screen's state in its route query: subject, street,
// spot filters, grouping, selection and the occurrences' order and page,
// and the parameters each of its four requests sends.

import { AP_DEFAULT_STREET, isApStreet, type ApStreet } from "../../widgets/actionprofit";

export type ApRouteQuery = Readonly<Record<string, string>>;

type StreetSet = "all" | "postflop" | "turn_river";

function onStreet(set: StreetSet, street: ApStreet): boolean {
  if (set === "all") return true;
  if (set === "postflop") return street !== "PREFLOP";
  return street === "TURN" || street === "RIVER";
}

export interface ApFilter {
  key: string;
  label: string;
  /** Values are labelled `ap.<prefix>.<value>` (the all-in filters `ap.f.yes` / `ap.f.no`). */
  prefix: string;
  streets: StreetSet;
  /** The values offered on a street. */
  values: (street: ApStreet) => readonly string[];
  advanced: boolean;
}

const fixed = (values: readonly string[]) => (): readonly string[] => values;
const byStreet =
  (preflop: readonly string[], later: readonly string[]) =>
  (street: ApStreet): readonly string[] =>
    street === "PREFLOP" ? preflop : later;

export const AP_FILTERS: readonly ApFilter[] = [
  {
    key: "ap_pot",
    label: "ap.f.pot",
    prefix: "pot",
    streets: "postflop",
    values: fixed(["limped", "srp", "3bp", "4bp"]),
    advanced: false,
  },
  {
    key: "ap_rel",
    label: "ap.f.rel",
    prefix: "rel",
    streets: "postflop",
    values: fixed(["ip", "oop", "mid"]),
    advanced: false,
  },
  {
    key: "ap_players",
    label: "ap.f.players",
    prefix: "players",
    streets: "postflop",
    values: fixed(["hu", "mw"]),
    advanced: false,
  },
  {
    key: "ap_eff",
    label: "ap.f.eff",
    prefix: "eff",
    streets: "all",
    values: fixed(["e0_10", "e10_20", "e20_35", "e35_60", "e60"]),
    advanced: false,
  },
  {
    key: "ap_strength",
    label: "ap.f.strength",
    prefix: "strength",
    streets: "all",
    values: byStreet(
      ["premium", "pair", "broadway", "ax_suited", "suited", "offsuit"],
      ["trips_plus", "two_pair", "top_pair", "mid_pair", "draw", "air"],
    ),
    advanced: false,
  },
  {
    key: "ap_size",
    label: "ap.f.size",
    prefix: "size",
    streets: "all",
    values: byStreet(
      ["bb_2", "bb_2_3", "bb_3_5", "bb_5"],
      ["p0_30", "p30_45", "p45_60", "p60_80", "p80_110", "p110", "x_3", "x_3_4", "x_4"],
    ),
    advanced: true,
  },
  {
    key: "ap_suits",
    label: "ap.f.suits",
    prefix: "suits",
    streets: "postflop",
    values: fixed(["mono", "two", "rainbow"]),
    advanced: true,
  },
  {
    key: "ap_paired",
    label: "ap.f.paired",
    prefix: "paired",
    streets: "postflop",
    values: fixed(["paired", "unpaired"]),
    advanced: true,
  },
  {
    key: "ap_high",
    label: "ap.f.high",
    prefix: "high",
    streets: "postflop",
    values: fixed(["A", "K", "Q", "JT", "low"]),
    advanced: true,
  },
  {
    key: "ap_conn",
    label: "ap.f.conn",
    prefix: "conn",
    streets: "postflop",
    values: fixed(["connected", "disconnected"]),
    advanced: true,
  },
  {
    key: "ap_change",
    label: "ap.f.change",
    prefix: "change",
    streets: "turn_river",
    values: fixed(["flush", "pair", "straight", "over", "blank"]),
    advanced: true,
  },
  { key: "ap_allin", label: "ap.f.allin", prefix: "allin", streets: "all", values: fixed(["1", "0"]), advanced: true },
  {
    key: "ap_vs_allin",
    label: "ap.f.vs_allin",
    prefix: "allin",
    streets: "all",
    values: fixed(["1", "0"]),
    advanced: true,
  },
];

/** The label key of a filter value. */
export function filterValueKey(filter: ApFilter, value: string): string {
  if (filter.prefix === "allin") return value === "1" ? "ap.f.yes" : "ap.f.no";
  return `ap.${filter.prefix}.${value}`;
}

export function filtersOfStreet(street: ApStreet): ApFilter[] {
  return AP_FILTERS.filter((filter) => onStreet(filter.streets, street));
}

export interface ApGroup {
  key: string;
  /** The query member a row sets; none for groups whose rows do not open. */
  filterKey: string | null;
  /** Values are labelled `ap.<prefix>.<value>`; "position" uses the position label; none shows the value. */
  prefix: string | null;
  streets: StreetSet;
}

export const AP_GROUPS: readonly ApGroup[] = [
  { key: "act", filterKey: "ap_act", prefix: "act", streets: "all" },
  { key: "tag", filterKey: "ap_tag", prefix: "tag", streets: "all" },
  { key: "size", filterKey: "ap_size", prefix: "size", streets: "all" },
  { key: "strength", filterKey: "ap_strength", prefix: "strength", streets: "all" },
  { key: "position", filterKey: "pos", prefix: "position", streets: "all" },
  { key: "rel_pos", filterKey: "ap_rel", prefix: "rel", streets: "postflop" },
  { key: "pot_type", filterKey: "ap_pot", prefix: "pot", streets: "postflop" },
  { key: "players", filterKey: "ap_players", prefix: "players", streets: "postflop" },
  { key: "eff", filterKey: "ap_eff", prefix: "eff", streets: "all" },
  { key: "suits", filterKey: "ap_suits", prefix: "suits", streets: "postflop" },
  { key: "high", filterKey: "ap_high", prefix: "high", streets: "postflop" },
  { key: "paired", filterKey: "ap_paired", prefix: "paired", streets: "postflop" },
  { key: "change", filterKey: "ap_change", prefix: "change", streets: "turn_river" },
  { key: "allin", filterKey: "ap_allin", prefix: "allin", streets: "all" },
  { key: "month", filterKey: null, prefix: null, streets: "all" },
];

export function groupsOfStreet(street: ApStreet): ApGroup[] {
  return AP_GROUPS.filter((group) => onStreet(group.streets, street));
}

export const SELECTION_KEYS = ["ap_spot", "ap_act", "ap_tag", "pos"] as const;
export type OccurrenceSort = "time" | "ap_desc" | "ap_asc";
export const OCCURRENCES_PAGE_SIZE = 50;

export interface ApState {
  street: ApStreet;
  subject: "hero" | "pool";
  group: ApGroup;
  sort: OccurrenceSort;
  /** From 0. */
  page: number;
  /** The filters that have a value and apply on the street. */
  filters: Record<string, string>;
  selection: Partial<Record<(typeof SELECTION_KEYS)[number], string>>;
}

export function actionProfitQuery(query: ApRouteQuery): ApState {
  const street = isApStreet(query.ap_street) ? query.ap_street : AP_DEFAULT_STREET;
  const group = groupsOfStreet(street).find((entry) => entry.key === query.ap_group) ?? AP_GROUPS[0];
  const sort = query.occ_sort === "ap_desc" || query.occ_sort === "ap_asc" ? query.occ_sort : "time";
  const page = Number.parseInt(query.occ_page ?? "", 10);
  const filters: Record<string, string> = {};
  for (const filter of filtersOfStreet(street)) {
    const value = query[filter.key];
    if (value) filters[filter.key] = value;
  }
  const selection: ApState["selection"] = {};
  for (const key of SELECTION_KEYS) {
    if (query[key]) selection[key] = query[key];
  }
  return {
    street,
    subject: query.ap_subject === "pool" ? "pool" : "hero",
    group,
    sort,
    page: Number.isFinite(page) ? Math.max(0, page) : 0,
    filters,
    selection,
  };
}

/** The query after a change: the occurrences start again at their first page; an empty value removes a member. */
export function apPatched(query: ApRouteQuery, patch: Readonly<Record<string, string>>): Record<string, string> {
  const next: Record<string, string> = {};
  for (const [name, value] of Object.entries({ ...query, occ_page: "", ...patch })) {
    if (value !== "") next[name] = value;
  }
  return next;
}

/** The query with the occurrences on page `page` (from 0); page 0 is written empty. */
export function apPaged(query: ApRouteQuery, page: number): Record<string, string> {
  const next: Record<string, string> = { ...query };
  if (page > 0) next.occ_page = String(page);
  else delete next.occ_page;
  return next;
}

type Params = Record<string, string | number>;

/** Street, subject, the active filters and the selected position. */
export function baseParams(state: ApState): Params {
  const params: Params = { ap_street: state.street, ...state.filters };
  if (state.subject === "pool") params.ap_subject = "pool";
  if (state.selection.pos) params.pos = state.selection.pos;
  return params;
}

export function poolMatrixParams(state: ApState): Params {
  return { ...baseParams(state), ap_subject: "pool" };
}

export function summaryParams(state: ApState): Params {
  const params: Params = { ...baseParams(state), ...state.selection };
  if (state.group.key !== "act") params.ap_group = state.group.key;
  return params;
}

const SORT_PARAMS: Record<OccurrenceSort, { sort: string; dir: string }> = {
  time: { sort: "time", dir: "desc" },
  ap_desc: { sort: "ap", dir: "desc" },
  ap_asc: { sort: "ap", dir: "asc" },
};

export function occurrencesParams(state: ApState): Params {
  return {
    ...baseParams(state),
    ...state.selection,
    ...SORT_PARAMS[state.sort],
    page: state.page + 1,
    size: OCCURRENCES_PAGE_SIZE,
  };
}

/** Whether the advanced filters show: opened, or one of them holds a value on this street. */
export function advancedOpen(state: ApState, opened: boolean): boolean {
  return opened || AP_FILTERS.some((filter) => filter.advanced && state.filters[filter.key] !== undefined);
}

/** The patch of a matrix cell click: select its spot and action, or clear the selection when it is the selected one. */
export function cellPatch(state: ApState, spot: string, act: string): Record<string, string> {
  if (state.selection.ap_spot === spot && state.selection.ap_act === act)
    return { ap_spot: "", ap_act: "", ap_tag: "" };
  return { ap_spot: spot, ap_act: act, ap_tag: "" };
}

/** The patch of a street change: the spot, action and line do not carry over. */
export function streetPatch(street: ApStreet): Record<string, string> {
  return { ap_street: street === AP_DEFAULT_STREET ? "" : street, ap_spot: "", ap_act: "", ap_tag: "" };
}

/** Empties every spot filter. */
export function clearFiltersPatch(): Record<string, string> {
  return Object.fromEntries(AP_FILTERS.map((filter) => [filter.key, ""]));
}

type Translate = (key: string, args?: Record<string, unknown>) => string;

/** A group row's value in words. */
export function groupValueLabel(
  t: Translate,
  positionLabel: (code: string) => string,
  group: ApGroup,
  value: string | number | null | undefined,
): string {
  if (value === null || value === undefined || value === "") return t("ap.none");
  const text = String(value);
  if (group.prefix === "position") return positionLabel(text);
  if (group.prefix !== null) return t(`ap.${group.prefix}.${text}`);
  return text;
}

/** The patch a group row sets when it opens, or null for rows that do not open. */
export function groupRowPatch(
  group: ApGroup,
  value: string | number | null | undefined,
): Record<string, string> | null {
  if (group.filterKey === null || value === null || value === undefined || value === "") return null;
  return { [group.filterKey]: String(value) };
}
