// The formats the action texts of one hand are made with.

import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import type { ActionTextFormat } from "./actionText";
import { cardsText } from "./cardsText";
import type { HandRecord } from "./handRecord";
import { bigBlind } from "./replay";

/** The formats the action texts of one hand are made with. */
export function useActionFormat(hand: HandRecord): ActionTextFormat {
  const { t } = useI18n();
  const { one } = useNumberFormat();
  return { t, one, bb: bigBlind(hand), cardsText };
}
