// The result view of a finished job: what was collected, what is left to
// check, and where to go next.

import { AlertTriangle, ArrowRight, Flame, Hourglass, RotateCcw, UserX, Waypoints } from "lucide-react";
import type { ReactNode } from "react";
import { Banner, PageHeader, Stat } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import type { CollectJob } from "../../worker";
import { nextSteps, resultIssueRow, type IssueIcon } from "./flow";
import "./collect-flow.css";

const ISSUE_ICONS: Readonly<Record<IssueIcon, ReactNode>> = {
  person_x: <UserX size={18} />,
  waypoints: <Waypoints size={18} />,
  hourglass: <Hourglass size={18} />,
  flame: <Flame size={18} />,
  alert: <AlertTriangle size={18} />,
};

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

export interface CollectResultProps {
  job: CollectJob;
  go: Go;
  /** Acknowledges the job, so that the setup view comes back. */
  onAgain: () => void;
}

export function CollectResult({ job, go, onAgain }: CollectResultProps) {
  const { t, num, pct, day, duration } = useI18n();
  const result = job.result;
  const again = (
    <button type="button" className="btn" onClick={onAgain}>
      <RotateCcw size={15} aria-hidden="true" />
      {t("result.again")}
    </button>
  );

  if (job.state === "cancelled" || job.state === "failed" || result === null || result === undefined) {
    const failed = job.state === "failed";
    return (
      <div className="collect-page collect-result">
        <PageHeader
          title={t(failed ? "result.title_failed" : "result.title_cancelled")}
          actions={
            <button type="button" className="btn primary" onClick={onAgain}>
              <RotateCcw size={15} aria-hidden="true" />
              {t("result.again")}
            </button>
          }
        />
        {failed ? (
          <Banner tone="crit">{t("result.failed_body", { kind: "—" })}</Banner>
        ) : (
          <Banner tone="accent">{t("result.cancelled_body", { n: count(job.counters?.hands_imported) })}</Banner>
        )}
      </div>
    );
  }

  const issues = Array.isArray(result.issues) ? result.issues : [];
  const params = job.params ?? {};
  const nick = job.account?.nickname;
  const summary = {
    nick: typeof nick === "string" && nick !== "" ? nick : "—",
    brand: job.account?.brand ?? "",
    from: day(params.from as string | undefined),
    to: day(params.to as string | undefined),
    tz: typeof params.tz === "string" ? params.tz : "",
    duration: duration(count(result.duration_seconds)),
  };
  const blocked = count(result.blocked_seconds);
  const subtitle =
    blocked > 0
      ? t("result.subtitle_blocked", { ...summary, blocked: duration(blocked) })
      : t("result.subtitle", summary);
  const analysis = result.analysis;

  return (
    <div className="collect-page collect-result">
      <PageHeader
        title={
          <>
            {t(issues.length > 0 ? "result.title" : "result.title_ok")}
            {issues.length > 0 && (
              <span className="pill warn collect-title-pill">{t("result.badge_issues", { count: issues.length })}</span>
            )}
          </>
        }
        subtitle={subtitle}
        actions={
          <>
            {again}
            <button type="button" className="btn primary" onClick={() => go("hands")}>
              {t("result.see")}
            </button>
          </>
        }
      />
      <div className="collect-tiles five">
        <Stat
          label={t("rstat.imported")}
          value={num(count(result.hands_imported))}
          hint={t("rstat.imported_h", { count: count(result.entries) })}
        />
        <Stat label={t("rstat.dups")} value={num(count(result.hands_duplicate))} hint={t("rstat.dups_h")} />
        <Stat
          label={t("rstat.named")}
          value={`${num(count(result.hands_named))} / ${num(count(result.hands_scoped))}`}
          hint={pct(count(result.hands_named), count(result.hands_scoped))}
        />
        <Stat label={t("rstat.new_opp")} value={num(count(result.new_opponents))} />
        <Stat
          label={t("rstat.total")}
          value={num(count(result.account_total))}
          hint={t("rstat.total_h", { n: count(result.account_total_before) })}
        />
      </div>
      {analysis?.verified === true ? (
        <Banner tone="good">{t("result.analysis_ok", { n: count(analysis.added) })}</Banner>
      ) : analysis?.pending === true ? (
        <Banner tone="accent">{t("result.analysis_pending")}</Banner>
      ) : (
        <Banner tone="warn">{t("result.analysis_unverified")}</Banner>
      )}
      <div className="collect-result-grid">
        <section className="card collect-issues">
          <h3 className="card-title">{t("issues.title", { count: issues.length })}</h3>
          {issues.length === 0 ? (
            <p className="muted">{t("issues.none")}</p>
          ) : (
            issues.map((issue, index) => {
              const row = resultIssueRow(issue);
              return (
                <div key={index} className="collect-issue-row">
                  <span className="collect-issue-icon" aria-hidden="true">
                    {ISSUE_ICONS[row.icon]}
                  </span>
                  <div>
                    <div className="collect-issue-title">{t(row.title.key, row.title.args)}</div>
                    <div className="muted">{t(row.description.key, row.description.args)}</div>
                  </div>
                  <button
                    type="button"
                    className="link"
                    onClick={() => (row.target === "again" ? onAgain() : go(row.target))}
                  >
                    {t(row.action.key, row.action.args)}
                  </button>
                </div>
              );
            })
          )}
        </section>
        <section className="card collect-next">
          <h3 className="card-title">{t("next.title")}</h3>
          {nextSteps(job, day).map((step) => (
            <button key={step.route} type="button" className="collect-next-tile" onClick={() => go(step.route)}>
              <span>
                <span className="collect-next-title">{t(step.title.key, step.title.args)}</span>
                <span className="muted collect-next-desc">{t(step.description.key, step.description.args)}</span>
              </span>
              <ArrowRight size={16} aria-hidden="true" />
            </button>
          ))}
        </section>
      </div>
    </div>
  );
}
