// The hero view's choices of seat and situation.

import { useI18n } from "../../i18n";
import type { QueryValues } from "../../navigation";
import { ChipRow } from "../../widgets";
import type { RangeQuery } from "./query";
import { POSITION_CODES, SITUATIONS, positionText } from "./range";

export function HeroControls({ q, set }: { q: RangeQuery; set: (p: QueryValues) => void }) {
  const { t } = useI18n();
  return (
    <div className="rg-controls">
      <ChipRow
        label={t("rp.col.pos")}
        value={q.pos}
        options={[
          { value: "", label: t("rg.all") },
          ...POSITION_CODES.map((p) => ({ value: p, label: positionText(p) })),
        ]}
        onChange={(pos) => set({ pos })}
      />
      <ChipRow
        label={t("rg.situation")}
        value={q.sit}
        options={[
          ...SITUATIONS.map((s) => ({ value: s as string, label: t(`rp.sit.${s}`) })),
          { value: "all", label: t("rg.all") },
        ]}
        onChange={(sit) => set({ sit: sit === "unopened" ? "" : sit })}
      />
    </div>
  );
}
