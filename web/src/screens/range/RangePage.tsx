// The range screen: the hero's preflop starting-hand play on the grid and,
// with a reference chart pack, the comparison of every first decision with
// the chart for its spot and depth. Each view is its own component.

import "./range.css";
import { FilterMenu, useAnalysis, useScopeLabel } from "../../analysis";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { navigate, useRouteQuery, type QueryValues } from "../../navigation";
import { SegmentedChoice } from "../../widgets";
import { ChartsView } from "./ChartsView";
import { HeroView } from "./HeroView";
import { RangeLead } from "./RangeLead";
import { readRangeQuery, type RangeQuery } from "./query";

/** Navigates to the range route with the query and the patch (empty members dropped). */
export function useRangeQuery(): [RangeQuery, (patch: QueryValues) => void] {
  const raw = useRouteQuery();
  const set = (patch: QueryValues) => navigate("range", { ...raw, ...patch });
  return [readRangeQuery(raw), set];
}

export function RangePage() {
  const { t } = useI18n();
  const scope = useScopeLabel();
  const [q, set] = useRangeQuery();
  const charts = useAnalysis<unknown>("range_charts");
  const range = useAnalysis<unknown>("range", { pos: q.pos, sit: q.sit === "all" ? "" : q.sit });
  const header = (
    <PageHeader
      title={t("rg.title")}
      subtitle={t("rg.subtitle", { scope })}
      actions={
        <>
          <SegmentedChoice
            label={t("rg.view")}
            value={q.view}
            options={[
              { value: "hero", label: t("rg.view.hero") },
              { value: "charts", label: t("rg.view.charts") },
            ]}
            onChange={(view) => set({ view: view === "hero" ? "" : view })}
          />
          <FilterMenu />
        </>
      }
    />
  );
  const shown = q.view === "charts" ? charts : range;
  const busy = shown.loading && shown.data !== null;
  return (
    <div className={classNames("an-page rg-page", busy && "is-busy")} aria-busy={busy}>
      {header}
      <RangeLead q={q} set={set} charts={charts} range={range} />
      {q.view === "charts" ? (
        <ChartsView q={q} set={set} charts={charts} />
      ) : (
        <HeroView q={q} set={set} range={range} />
      )}
    </div>
  );
}
