// How an action and a seat read in the replayer and its log.

import type { HandAction, HandSeat } from "./handRecord";
import { isMapped } from "./replay";

export interface ActionTextFormat {
  t: (key: string, args?: Record<string, unknown>) => string;
  /** A number with exactly one decimal. */
  one: (v: number | null | undefined) => string;
  /** The big blind in chips (never 0). */
  bb: number;
  /** Card text ("Ah Kd") as ranks and suit glyphs. */
  cardsText: (cards: string) => string;
}

const ALL_IN_KINDS: ReadonlySet<string> = new Set(["calls", "bets", "raises"]);

function chips(value: number | null | undefined, format: ActionTextFormat): string {
  return `${format.one(typeof value === "number" ? value / format.bb : null)} bb`;
}

/** The cards a "shows" line names: those in square brackets of the history line, else the seat's. */
export function shownCards(action: HandAction, seat: HandSeat | undefined): string {
  const bracketed = typeof action.raw === "string" ? /\[([^\]]*)\]/.exec(action.raw) : null;
  if (bracketed !== null && bracketed[1].trim() !== "") return bracketed[1].trim();
  return seat?.cards ?? "";
}

/** An action as the replayer says it ("raises to 14.9 bb all-in"). */
export function actionText(action: HandAction, seat: HandSeat | undefined, format: ActionTextFormat): string {
  const { t } = format;
  let text: string;
  switch (action.kind) {
    case "folds":
      text = t("hd.a.fold");
      break;
    case "checks":
      text = t("hd.a.check");
      break;
    case "calls":
      text = t("hd.a.call", { v: chips(action.amount, format) });
      break;
    case "bets":
      text = t("hd.a.bet", { v: chips(action.amount, format) });
      break;
    case "raises":
      text = t("hd.a.raise", { v: chips(action.raise_to, format) });
      break;
    case "posts small blind":
      text = t("hd.a.sb");
      break;
    case "posts big blind":
      text = t("hd.a.bb");
      break;
    case "posts the ante":
      text = t("hd.a.ante");
      break;
    case "shows":
      text = t("hd.a.shows", { cards: format.cardsText(shownCards(action, seat)) });
      break;
    case "collect":
      text = t("hd.a.collect", { v: chips(action.amount, format) });
      break;
    case "return":
      // The contribution of a return is negative: the chips that come back.
      text = t("hd.a.return", { v: chips(Math.abs(action.contribution ?? action.amount ?? 0), format) });
      break;
    default:
      text = action.kind;
  }
  if (action.all_in === true && ALL_IN_KINDS.has(action.kind)) text += ` ${t("hd.a.allin")}`;
  return text;
}

/** The text with a capital first letter (the seat's pill). */
export function capitalized(text: string): string {
  return text === "" ? text : text[0].toLocaleUpperCase() + text.slice(1);
}

/** The hero's nickname (or "Hero"), a mapped opponent's nickname, else "Unknown player". */
export function seatName(seat: HandSeat | undefined, t: ActionTextFormat["t"]): string {
  if (seat === undefined) return t("hd.r.unknown");
  if (seat.is_hero === true)
    return seat.nickname !== undefined && seat.nickname !== null && seat.nickname !== ""
      ? seat.nickname
      : t("hd.r.hero");
  return isMapped(seat) ? (seat.nickname as string) : t("hd.r.unknown");
}
