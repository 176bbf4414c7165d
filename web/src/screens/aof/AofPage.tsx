// The All-in or Fold screen: results, compliance with the push/fold chart,
// deviations, results by position, spot and stake, the pool's all-in
// frequencies and the opponents, for the filters in the route.

import "./aof.css";
import { Database, Zap } from "lucide-react";
import type { ReactNode } from "react";
import { ErrorState, LoadingState, WrongFilters } from "../../analysis";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { go, navigate, useRouteQuery } from "../../navigation";
import { TitledCard } from "../../widgets";
import {
  comparePositions,
  normalizeAofSummary,
  orderSpotKeys,
  parseAofSpot,
  readAofFilters,
  spanDays,
  spotLabel,
  stakeOrder,
  wrongAofFilters,
  type AofFilters,
  type AofSummary,
} from "./aof";
import { AofDeviations } from "./AofDeviations";
import { AofFiltersBar } from "./AofFiltersBar";
import { AofOpponents } from "./AofOpponents";
import { BlockTable, ChartCard, PoolCard, SummaryStrip } from "./AofResults";
import { useAofRequest } from "./useAofRequest";

function EmptyBox() {
  const { t } = useI18n();
  return (
    <div className="card">
      <div className="empty">
        <Zap size={28} aria-hidden="true" />
        <h2 className="empty-title">{t("aof.empty.t")}</h2>
        <p>{t("aof.empty.d")}</p>
        <button type="button" className="btn primary" onClick={() => go("collect")}>
          {t("aof.empty.collect")}
        </button>
        <button type="button" className="btn" onClick={() => go("collect/zip")}>
          <Database size={14} aria-hidden="true" />
          {t("aof.empty.zip")}
        </button>
      </div>
    </div>
  );
}

function SummaryBody({ summary, filters }: { summary: AofSummary; filters: AofFilters }) {
  const { t } = useI18n();
  const positions = Object.keys(summary.by_position).sort(comparePositions);
  const spots = orderSpotKeys(Object.keys(summary.by_spot));
  const stakes = Object.keys(summary.by_stake).sort(stakeOrder);
  return (
    <>
      <SummaryStrip total={summary.total} />
      <div className="aof-two">
        <ChartCard chart={summary.chart} />
        <TitledCard id="aof-pos-title" title={t("aof.by_position")}>
          <BlockTable
            firstHead={t("aof.col.position")}
            rows={positions.map((p) => ({ key: p, label: p === "None" ? "?" : p, block: summary.by_position[p] }))}
          />
        </TitledCard>
      </div>
      <TitledCard id="aof-spot-title" title={t("aof.by_spot")} sub={t("aof.by_spot_sub")}>
        <BlockTable
          firstHead={t("aof.col.spot")}
          rows={spots.map((k) => ({ key: k, label: spotLabel(t, parseAofSpot(k)), block: summary.by_spot[k] }))}
        />
      </TitledCard>
      <AofDeviations summary={summary} />
      <div className="aof-two">
        <TitledCard id="aof-stake-title" title={t("aof.by_stake")}>
          <BlockTable
            firstHead={t("aof.col.stake")}
            usd
            rows={stakes.map((s) => ({ key: s, label: s, block: summary.by_stake[s] }))}
          />
        </TitledCard>
        <PoolCard pool={summary.pool} />
      </div>
      <AofOpponents stake={filters.stake} />
    </>
  );
}

export function AofPage() {
  const i18n = useI18n();
  const { t } = i18n;
  const query = useRouteQuery();
  const filters = readAofFilters(query);
  const wrong = wrongAofFilters(query);
  const answer = useAofRequest("aof.summary", { ...filters }, normalizeAofSummary);
  const summary = answer.data;
  const filtered = filters.stake !== "" || filters.from !== "" || filters.to !== "";
  const anyFilter = filtered || wrong.length > 0;
  const hasHands = summary !== null && summary.total.hands > 0;

  const subtitle = [t("aof.subtitle")];
  if (summary !== null && hasHands && summary.from !== null && summary.to !== null) {
    subtitle.push(
      t("aof.span", {
        from: i18n.day(summary.from),
        to: i18n.day(summary.to),
        days: spanDays(summary.from, summary.to) ?? "",
      }),
    );
  }
  if (summary?.last_collected_at)
    subtitle.push(t("aof.last_collected", { when: i18n.when(summary.last_collected_at) }));
  // With a filter set the bar stays, whatever the answer, so that it can always be changed or cleared.
  const showFilters = anyFilter || (summary !== null && (hasHands || summary.stakes.length > 0));

  let body: ReactNode;
  if (answer.error !== null) body = <ErrorState code={answer.error} onRetry={answer.retry} />;
  else if (summary === null) body = <LoadingState />;
  else if (!hasHands) {
    body = filtered && summary.stakes.length > 0 ? <p className="card muted">{t("aof.no_match")}</p> : <EmptyBox />;
  } else body = <SummaryBody summary={summary} filters={filters} />;

  const busy = answer.loading && summary !== null;
  return (
    <div className={classNames("an-page aof-page", busy && "is-busy")} aria-busy={busy}>
      <PageHeader
        title={t("aof.title")}
        subtitle={subtitle.join(" · ")}
        actions={
          showFilters ? (
            <AofFiltersBar filters={filters} stakes={summary?.stakes ?? []} anySet={anyFilter} />
          ) : undefined
        }
      />
      <WrongFilters
        wrong={wrong.map((key) => ({ key, label: t(`aof.${key}`), value: query[key], kind: "date" }))}
        onDrop={() => navigate("aof", { ...filters })}
      />
      {body}
    </div>
  );
}
