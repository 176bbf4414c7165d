// The All-in or Fold filters: stake and days, kept in the route.

import { LabelledSelect } from "../../design";
import { DayField } from "../../widgets";
import { useI18n } from "../../i18n";
import { navigate } from "../../navigation";
import { stakeOrder, type AofFilters } from "./aof";

function setFilter(filters: AofFilters, patch: Partial<AofFilters>): void {
  navigate("aof", { ...filters, ...patch });
}

export function AofFiltersBar({
  filters,
  stakes,
  anySet,
}: {
  filters: AofFilters;
  stakes: readonly string[];
  /** A filter is set in the route, one that could not be read included. */
  anySet: boolean;
}) {
  const { t } = useI18n();
  const options = [...stakes];
  if (filters.stake !== "" && !options.includes(filters.stake)) options.push(filters.stake);
  options.sort(stakeOrder);
  return (
    <div className="aof-filters">
      <LabelledSelect
        label={t("aof.stake")}
        value={filters.stake}
        options={[["", t("aof.stake_all")], ...options.map((s) => [s, s] as const)]}
        onChange={(stake) => setFilter(filters, { stake })}
      />
      <DayField
        label={t("aof.from")}
        value={filters.from}
        max={filters.to || undefined}
        onChange={(from) => setFilter(filters, { from })}
      />
      <span aria-hidden="true">→</span>
      <DayField
        label={t("aof.to")}
        value={filters.to}
        min={filters.from || undefined}
        onChange={(to) => setFilter(filters, { to })}
      />
      {anySet && (
        <button type="button" className="btn" onClick={() => navigate("aof")}>
          {t("aof.clear")}
        </button>
      )}
    </div>
  );
}
