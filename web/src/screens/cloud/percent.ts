// Whole per cents in the display language's format.

import { useMemo } from "react";
import { useI18n } from "../../i18n";
import { localeTag } from "../../widgets";

export function usePercent(): (fraction: number) => string {
  const { locale } = useI18n();
  return useMemo(() => {
    const format = new Intl.NumberFormat(localeTag(locale), { style: "percent", maximumFractionDigits: 0 });
    return (fraction: number) => format.format(fraction);
  }, [locale]);
}
