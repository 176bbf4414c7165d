// The panel beside the hero's grid: the action mix of the cell in focus, or
// of all the hands when none is.

import { useI18n } from "../../i18n";
import { MixList } from "./MixList";
import type { RangeCell } from "./range";

export function HeroSide({ active, total }: { active: RangeCell | undefined; total: RangeCell }) {
  const { t } = useI18n();
  return (
    <aside className="rg-side" aria-live="polite">
      {active !== undefined ? (
        <>
          <h3 className="rg-side-cls">{active.cls}</h3>
          <MixList cell={active} />
          <p className="faint">{t("rg.click_hint")}</p>
        </>
      ) : (
        <>
          <h3 className="rg-side-cls">{t("rg.summary")}</h3>
          <MixList cell={total} />
          <p className="faint">{t("rg.help")}</p>
        </>
      )}
    </aside>
  );
}
