// The hero's hand against the opponent's range in an ICM spot.

import "./icm-spot.css";
import { useI18n } from "../../i18n";
import { InlineCards } from "../cards";
import { useNumberFormat } from "../format";
import type { IcmSpot } from "./icmSpot";

/** The hero's cards against the opponent's range (or his cards when no range is known). */
export function HandVsRange({ spot }: { spot: IcmSpot }) {
  const { t } = useI18n();
  const { one } = useNumberFormat();
  const hasRange = spot.range_pct !== null;
  return (
    <span className="icm-vs">
      <span className="icm-vs-part">
        <InlineCards cards={spot.hero_cards} />
        <span className="muted">{t("icm.vs")}</span>
      </span>
      <span className="icm-vs-part">
        {!hasRange ? (
          <InlineCards cards={spot.villain_cards} />
        ) : (
          <>
            <span className="chip icm-range-chip" title={spot.range_text ?? undefined}>
              {t("icm.range_short", { pct: one(spot.range_pct) })}
            </span>
            {spot.villain_cards && (
              <span className="faint icm-shown" title={t("icm.shown_title")}>
                <InlineCards cards={spot.villain_cards} />
              </span>
            )}
          </>
        )}
      </span>
    </span>
  );
}
