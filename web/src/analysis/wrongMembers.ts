// Route members whose values a screen cannot read: which they are and why.
// The screen leaves them out of its request and names them (`WrongFilters`).

/** Why a value cannot be read. */
export type WrongFilterKind = "date" | "number" | "count" | "cards" | "choice";

export interface WrongMember {
  /** The route member. */
  key: string;
  /** The value as the route has it. */
  value: string;
  kind: WrongFilterKind;
}

/** The members of a route query whose values `wrongValue` refuses, in the query's order. */
export function findWrongMembers(
  query: Readonly<Record<string, string>>,
  wrongValue: (key: string, value: string) => WrongFilterKind | null,
): WrongMember[] {
  const wrong: WrongMember[] = [];
  for (const [key, value] of Object.entries(query)) {
    const kind = typeof value === "string" ? wrongValue(key, value) : null;
    if (kind !== null) wrong.push({ key, value, kind });
  }
  return wrong;
}
