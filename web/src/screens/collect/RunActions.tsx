// The header buttons of the run view: resume an interrupted job (restarting
// the worker first when it has ended), cancel or resume a paused one, or
// open the browser, show the problems and pause a working one.

import { AlertTriangle, ExternalLink, Pause, Play, RotateCw, Square } from "lucide-react";
import { useI18n } from "../../i18n";
import { useWorker, type CollectJob } from "../../worker";

export interface RunActionsProps {
  job: CollectJob;
  paused: boolean;
  interrupted: boolean;
  /** How many problems the job counts; the problems button shows when there are any. */
  problems: number;
  problemsOpen: boolean;
  onToggleProblems: () => void;
}

export function RunActions({ job, paused, interrupted, problems, problemsOpen, onToggleProblems }: RunActionsProps) {
  const { t } = useI18n();
  const { state, call, restart } = useWorker();
  const connection = state.connection;

  if (interrupted) {
    return (
      <>
        {connection === "exited" && (
          <button type="button" className="btn" onClick={() => void restart()}>
            <RotateCw size={15} aria-hidden="true" />
            {t("worker.restart")}
          </button>
        )}
        <button
          type="button"
          className="btn primary"
          disabled={connection !== "live"}
          onClick={() => void call("collect.resume", { job_id: job.job_id })}
        >
          <Play size={15} aria-hidden="true" />
          {t("interrupted.resume")}
        </button>
      </>
    );
  }
  if (paused) {
    return (
      <>
        <button type="button" className="btn" onClick={() => void call("collect.cancel", { job_id: job.job_id })}>
          <Square size={15} aria-hidden="true" />
          {t("run.cancel")}
        </button>
        <button
          type="button"
          className="btn primary"
          disabled={job.state === "pausing"}
          onClick={() => void call("collect.resume", { job_id: job.job_id })}
        >
          <Play size={15} aria-hidden="true" />
          {t("run.resume")}
        </button>
      </>
    );
  }
  return (
    <>
      <button type="button" className="btn" onClick={() => void call("browser.open_login", {})}>
        <ExternalLink size={15} aria-hidden="true" />
        {t("run.open_browser")}
      </button>
      {problems > 0 && (
        <button type="button" className="btn" aria-pressed={problemsOpen} onClick={onToggleProblems}>
          <AlertTriangle size={15} aria-hidden="true" />
          {t("run.problems", { count: problems })}
        </button>
      )}
      <button type="button" className="btn primary" onClick={() => void call("collect.pause", {})}>
        <Pause size={15} aria-hidden="true" />
        {t("run.pause")}
      </button>
    </>
  );
}
