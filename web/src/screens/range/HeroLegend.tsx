// The legend under the hero's grid: the action colours in action mode, won
// and lost otherwise.

import { useI18n } from "../../i18n";
import { MIX_KEYS } from "./MixList";
import type { RangeQuery } from "./query";
import { ACTION_COLOURS } from "./cellInk";
import { Swatch } from "./Swatch";

export function HeroLegend({ mode }: { mode: RangeQuery["mode"] }) {
  const { t } = useI18n();
  return (
    <div className="action-legend rg-legend">
      {mode === "action" ? (
        MIX_KEYS.map(([, action]) => (
          <span key={action} className="legend-item">
            <Swatch colour={ACTION_COLOURS[action]} /> {t(`rp.act.${action}`)}
          </span>
        ))
      ) : (
        <>
          <span className="legend-item">
            <Swatch colour="var(--rp-pos)" /> {t("rg.won")}
          </span>
          <span className="legend-item">
            <Swatch colour="var(--rp-neg)" /> {t("rg.lost")}
          </span>
          <span className="legend-item faint">{t("rg.darker")}</span>
        </>
      )}
      <span className="legend-item faint">{t("rg.click_hint")}</span>
    </div>
  );
}
