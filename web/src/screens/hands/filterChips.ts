// The active filter chips of the hands list: one per filter of the query,
// read as "label: value".

import { HAND_FILTER_KEYS, filterKeyOf, filterMembers, wrongValue, type HandsQuery } from "./listQuery";

/** What the chip texts are made with (the screen's formatting context). */
export interface ChipFormat {
  t: (key: string, args?: Record<string, unknown>) => string;
  hasString: (key: string) => boolean;
  positionLabel: (code: string) => string;
  /** A calendar date YYYY-MM-DD in the short date form. */
  shortDay: (day: string) => string;
}

export interface FilterChip {
  /** The query member the chip removes. */
  key: string;
  label: string;
  value: string;
  /** The value cannot be read: the list leaves it out, and the chip shows it as it is. */
  wrong: boolean;
}

const LABELLED: ReadonlySet<string> = new Set(HAND_FILTER_KEYS);

/** The text of a value from a key family, or the value itself when the family has no text for it. */
function keyed(format: ChipFormat, family: string, value: string): string {
  const key = `${family}.${value}`;
  return format.hasString(key) ? format.t(key) : value;
}

/** A query member's label: its filter's (`hd.f.<key>`), the list order's for `sort`, else the key itself. */
export function chipLabel(key: string, t: ChipFormat["t"]): string {
  if (key === "sort") return t("hd.f.sort");
  const filter = filterKeyOf(key);
  return LABELLED.has(filter) ? t(`hd.f.${filter}`) : key;
}

export function chipValue(key: string, value: string, format: ChipFormat): string {
  switch (filterKeyOf(key)) {
    case "pos":
    case "vs_pos":
      return value
        .split(",")
        .map((code) => code.trim())
        .filter((code) => code !== "")
        .map(format.positionLabel)
        .join(", ");
    case "sit":
      return keyed(format, "hd.sit", value);
    case "tag":
      return keyed(format, "hd.tag", value);
    case "result":
      return keyed(format, "hd.result", value);
    case "allin":
    case "reviewed":
      return format.t("hd.yes");
    case "date_from":
    case "date_to":
      return format.shortDay(value);
    case "stack_min":
    case "stack_max":
      return `${value}bb`;
    case "chart":
      return value.replaceAll("_", " ");
    default:
      return value;
  }
}

/** The chips of a query, in the query's order. */
export function filterChips(query: HandsQuery, format: ChipFormat): FilterChip[] {
  return Object.entries(filterMembers(query)).map(([key, value]) => {
    const wrong = wrongValue(key, value) !== null;
    return { key, label: chipLabel(key, format.t), value: wrong ? value : chipValue(key, value, format), wrong };
  });
}
