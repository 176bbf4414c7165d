// What the range screen's route query means.

import { POSITION_CODES, SITUATIONS } from "./range";

/** The route's choices of the range screen. */
export interface RangeQuery {
  view: "hero" | "charts";
  /** A position code, or "" for all positions. */
  pos: string;
  /** "all", or a situation (unopened when the route names none). */
  sit: string;
  mode: "action" | "result" | "ev";
  bk?: string;
  bh?: string;
  bv?: string;
  bd?: string;
}

export function readRangeQuery(query: Readonly<Record<string, string>>): RangeQuery {
  const sit =
    query.sit === "all" || (SITUATIONS as readonly string[]).includes(query.sit ?? "") ? query.sit : "unopened";
  return {
    view: query.view === "charts" ? "charts" : "hero",
    pos: (POSITION_CODES as readonly string[]).includes(query.pos ?? "") ? query.pos : "",
    sit,
    mode: query.mode === "result" || query.mode === "ev" ? query.mode : "action",
    bk: query.bk,
    bh: query.bh,
    bv: query.bv,
    bd: query.bd,
  };
}

/**
 * The hands behind a cell of the hero's range: its class, position and
 * situation. Over all situations the list asks for "all", which the worker
 * reads as any situation with a preflop decision, so the list holds exactly
 * the hands the cell counts (never the big blind's walks).
 */
export function cellHandsQuery(q: Pick<RangeQuery, "pos" | "sit">, cls: string): Record<string, string> {
  return { cards: cls, pos: q.pos, sit: q.sit };
}
