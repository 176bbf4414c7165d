// The lead card of the data library: the one verdict on the collected data
// with its action, and under it the strip of four health cells.

import { AlertTriangle, CheckCircle2, Coins, Database, Download, Loader2, Users } from "lucide-react";
import type { ReactNode } from "react";
import { hasPayoutGap, type PayoutCoverage } from "../../analysis";
import { classNames, type AnyTone } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import { LeadCard } from "../../widgets";
import { useWorker, type AccountRecord, type AnalysisStatus } from "../../worker";
import {
  accountHealth,
  analysisHealthState,
  assessDataHealth,
  daysAgoLabel,
  freshnessTone,
  healthTotals,
  latestCollection,
  namedTone,
  type AnalysisHealthState,
  type HealthTone,
} from "./health";
import { useCollectResults } from "./useCollectResults";

export interface DataHealthCardProps {
  accounts: readonly AccountRecord[];
  analysis: AnalysisStatus | null;
  rebuilding: boolean;
  coverage: PayoutCoverage | null;
  now: number;
  go: Go;
  onRebuild: () => void;
}

const ANALYSIS_TONES: Record<AnalysisHealthState, HealthTone> = {
  verified: "good",
  stale: "warn",
  needs_attention: "crit",
  building: null,
  missing: "warn",
  empty: null,
};

export function DataHealthCard({ accounts, analysis, rebuilding, coverage, now, go, onRebuild }: DataHealthCardProps) {
  const { t, pct, when, num } = useI18n();
  const { state } = useWorker();
  const collectResults = useCollectResults(go);
  const verdict = assessDataHealth({ accounts, analysis, rebuilding, coverage, now });
  const health = accounts.map((account) => accountHealth(account, now));
  const totals = healthTotals(health);
  const latest = latestCollection(accounts);
  const live = state.connection === "live";
  const loggedIn = state.browser.status === "connected" && state.account !== null;

  const collect = (label: string) => (
    <button type="button" className="btn primary" onClick={() => go("collect")}>
      {label}
    </button>
  );
  const rebuild = (label: string) => (
    <button type="button" className="btn primary" disabled={rebuilding || !live} onClick={onRebuild}>
      {label}
    </button>
  );

  let tone: AnyTone;
  let icon: ReactNode;
  let title: string;
  let body: string;
  let action: ReactNode = null;
  switch (verdict.kind) {
    case "no_accounts":
      tone = "accent";
      icon = <Users size={20} />;
      title = t("lib.lead.no_accounts.t");
      body = t("lib.lead.no_accounts.d");
      action = collect(t("lib.lead.no_accounts.go"));
      break;
    case "building":
      tone = "neutral";
      icon = <Loader2 size={20} className="spin" />;
      title = t("lib.lead.building.t");
      body = t("lib.lead.building.d");
      break;
    case "analysis_attention":
      tone = "warn";
      icon = <AlertTriangle size={20} />;
      title = t("lib.lead.attention.t");
      body = t("lib.needs_attention_d");
      action = rebuild(t("lib.rebuild"));
      break;
    case "analysis_missing":
      tone = "warn";
      icon = <Database size={20} />;
      title = t("lib.lead.missing.t");
      body = t("lib.lead.missing.d", { hands: num(totals.hands) });
      action = rebuild(t("lib.lead.missing.go"));
      break;
    case "analysis_stale":
      tone = "warn";
      icon = <Database size={20} />;
      title = t("lib.lead.stale.t");
      body = t("lib.lead.stale.d", { collected: when(latest), built: when(analysis?.built_at ?? null) });
      action = rebuild(t("lib.rebuild"));
      break;
    case "names_low":
      tone = "warn";
      icon = <Users size={20} />;
      title = t("lib.lead.names.t", { nick: verdict.nickname, pct: pct(verdict.ratio, 1) });
      body = t("lib.lead.names.d", { missing: num(verdict.missing) });
      action = collect(t("lib.lead.names.go"));
      break;
    case "payouts_missing":
      tone = "accent";
      icon = <Coins size={20} />;
      title = t("lib.lead.payouts.t", { count: verdict.missing });
      body = t("lib.lead.payouts.d", { have: verdict.tournaments - verdict.missing, total: verdict.tournaments });
      action = loggedIn ? (
        <button type="button" className="btn primary" title={t("acct.results_d")} onClick={collectResults}>
          {t("acct.results")}
        </button>
      ) : (
        collect(t("lib.lead.payouts.login"))
      );
      break;
    case "collect_stale":
      tone = "accent";
      icon = <Download size={20} />;
      title = t("lib.lead.collect.t", { nick: verdict.nickname, count: verdict.days });
      body = t("lib.lead.collect.d");
      action = collect(t("acct.collect"));
      break;
    case "ok":
      tone = "good";
      icon = <CheckCircle2 size={20} />;
      title = t("lib.lead.ok.t");
      body = t("lib.lead.ok.d", { pct: pct(totals.named, totals.hands), when: when(latest) });
      action = collect(t("acct.collect"));
      break;
  }

  const analysisState = analysisHealthState(analysis, accounts, rebuilding);
  const builtAt = analysis?.built_at ?? null;
  const payoutTone: HealthTone = coverage === null ? null : hasPayoutGap(coverage) ? "warn" : "good";
  let payoutValue = t("lib.h.unknown");
  if (coverage !== null) {
    payoutValue = coverage.missing > 0 ? t("lib.h.payouts_missing", { n: coverage.missing }) : t("lib.h.payouts_ok");
  }

  return (
    <>
      <LeadCard
        tone={tone}
        eyebrow={t("lib.lead_label")}
        icon={icon}
        title={title}
        actions={action}
        busy={verdict.kind === "building"}
      >
        <p>{body}</p>
      </LeadCard>
      {accounts.length > 0 && (
        <div className="lib-strip" role="list">
          <HealthCell
            label={t("lib.h.named")}
            tone={namedTone(totals.ratio)}
            value={pct(totals.named, totals.hands)}
            hint={t("lib.h.named_h", { named: totals.named, hands: totals.hands })}
          />
          <HealthCell
            label={t("lib.h.analysis")}
            tone={ANALYSIS_TONES[analysisState]}
            value={t(`lib.h.analysis.${analysisState}`)}
            hint={builtAt ? t("lib.h.analysis_h", { when: when(builtAt) }) : "—"}
          />
          <HealthCell
            label={t("lib.h.last")}
            tone={freshnessTone(totals.daysSince)}
            value={daysAgoLabel(totals.daysSince, t)}
            hint={when(latest)}
          />
          <HealthCell
            label={t("lib.h.payouts")}
            tone={payoutTone}
            value={payoutValue}
            hint={
              coverage === null
                ? "—"
                : t("lib.h.payouts_h", { have: coverage.tournaments - coverage.missing, total: coverage.tournaments })
            }
          />
        </div>
      )}
    </>
  );
}

interface HealthCellProps {
  label: string;
  tone: HealthTone;
  value: string;
  hint: string;
}

function HealthCell({ label, tone, value, hint }: HealthCellProps) {
  return (
    <div className={classNames("health-cell", "lib-cell", tone ?? "")} role="listitem">
      <div className="lib-cell-label">{label}</div>
      <div className="lib-cell-value">
        <span className="lib-cell-dot" aria-hidden="true" />
        {value}
      </div>
      <div className="lib-cell-hint">{hint}</div>
    </div>
  );
}
