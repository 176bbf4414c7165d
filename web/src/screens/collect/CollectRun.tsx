// The run view of the collect screen: follows a working, paused or
// interrupted job with its timeline, status card, figures, problems and
// activity. Each part is a component of its own (`Run*`).

import { useState } from "react";
import { Banner, PageHeader, StepTimeline } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import { useWorker, type CollectJob } from "../../worker";
import { useClock } from "../../widgets/browser";
import { aofStepStatus, jobProblemCount, jobTimeline } from "./flow";
import { RunActions } from "./RunActions";
import { RunActivityList } from "./RunActivityList";
import { RunBanners } from "./RunBanners";
import { RunProblems, RunTiles } from "./RunFigures";
import { RunStatusCard } from "./RunStatusCard";
import { useJobSubtitle } from "./useJobSubtitle";
import "./collect-flow.css";

const TICK_MS = 1_000;

export interface CollectRunProps {
  job: CollectJob;
  go: Go;
}

export function CollectRun({ job, go }: CollectRunProps) {
  const { t } = useI18n();
  const { state } = useWorker();
  const now = useClock(true, TICK_MS);
  const [problemsOpen, setProblemsOpen] = useState(false);
  const subtitle = useJobSubtitle(job, "run.subtitle", job.params?.started_at);

  const paused = job.state === "paused" || job.state === "pausing";
  const interrupted = job.state === "interrupted";
  const problems = jobProblemCount(job);
  const analysisHands = typeof job.counters?.analysis_hands === "number" ? job.counters.analysis_hands : 0;

  return (
    <div className="collect-page collect-run">
      <PageHeader
        title={t("collect.title")}
        subtitle={subtitle}
        actions={
          <RunActions
            job={job}
            paused={paused}
            interrupted={interrupted}
            problems={problems}
            problemsOpen={problemsOpen}
            onToggleProblems={() => setProblemsOpen((open) => !open)}
          />
        }
      />
      <RunBanners job={job} connection={state.connection} go={go} />
      <div className="collect-run-grid">
        <div className="collect-run-main">
          <div className="collect-timeline">
            <StepTimeline timeline={jobTimeline(job)} aof={aofStepStatus(job)} />
            <p className="faint collect-note">
              {t(job.mode === "results" ? "run.results_note" : "run.interleave_note")}
            </p>
          </div>
          <RunStatusCard job={job} now={now} paused={paused} interrupted={interrupted} />
          <RunTiles job={job} />
          {problemsOpen && problems > 0 && <RunProblems job={job} />}
          {analysisHands > 0 && (
            <Banner
              tone="accent"
              action={
                <button type="button" className="btn primary" onClick={() => go("overview")}>
                  {t("cta.see_hands_btn")}
                </button>
              }
            >
              {t("cta.see_hands", { n: analysisHands })}
            </Banner>
          )}
        </div>
        <RunActivityList activity={state.activity} dataRoot={state.dataRoot} />
      </div>
    </div>
  );
}
