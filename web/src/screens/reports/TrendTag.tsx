// The tag of a leak's trend over the recent hands: better, the same or worse.

import { Minus, TrendingDown, TrendingUp } from "lucide-react";
import { leakValueText } from "../../analysis/summary";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import type { PairedLeak, Trend } from "./reports";

const TREND_ICONS: Record<Trend, typeof Minus> = { same: Minus, better: TrendingUp, worse: TrendingDown };

export function TrendTag({ paired }: { paired: PairedLeak }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  if (paired.trend === null || paired.recent === null) return null;
  const Icon = TREND_ICONS[paired.trend];
  return (
    <span className={classNames("rp-trend", paired.trend)} title={t("rp.ck.trend_title")}>
      <Icon size={13} aria-hidden="true" />
      {t(`rp.ck.trend.${paired.trend}`, { v: leakValueText(paired.leak, paired.recent.value, format) })}
    </span>
  );
}
