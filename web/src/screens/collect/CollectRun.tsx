// The run view of the collect screen: follows a working, paused or
// interrupted job with its timeline, status card, figures, problems and
// activity.

import {
  AlertTriangle,
  ExternalLink,
  FolderOpen,
  Pause,
  Play,
  PowerOff,
  RotateCw,
  Square,
  UserRound,
} from "lucide-react";
import { useState } from "react";
import { Banner, PageHeader, Stat, StepTimeline, classNames } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import { revealPath } from "../../shell/native";
import { jobProgressPercent, useWorker, type CollectJob, type WorkerEvent } from "../../worker";
import {
  activityEntries,
  activityEventText,
  aofStepStatus,
  currentActivityLine,
  etaText,
  jobProblemCount,
  jobSubtitleArgs,
  jobTimeline,
  modeKey,
  problemLines,
  progressPill,
  runTiles,
  type Tile,
} from "./flow";
import { useClock } from "../../widgets/browser";
import "./collect-flow.css";

const TICK_MS = 1_000;

/** The folder of the downloaded archives inside the data root. */
export function originalsFolder(dataRoot: string): string {
  return dataRoot === "" ? "" : `${dataRoot.replace(/\/+$/, "")}/originals`;
}

/** The subtitle of a job's header from a key of the form of `run.subtitle`. */
export function useJobSubtitle(job: CollectJob, key: string, at: unknown): string {
  const { t, day, time } = useI18n();
  const atText = typeof at === "string" || typeof at === "number" ? time(at) : "";
  return t(key, jobSubtitleArgs(job, t(modeKey(job.mode)), day, atText));
}

export interface CollectRunProps {
  job: CollectJob;
  go: Go;
}

export function CollectRun({ job, go }: CollectRunProps) {
  const { t, num } = useI18n();
  const { state, call, restart } = useWorker();
  const now = useClock(true, TICK_MS);
  const [problemsOpen, setProblemsOpen] = useState(false);
  const subtitle = useJobSubtitle(job, "run.subtitle", job.params?.started_at);

  const paused = job.state === "paused" || job.state === "pausing";
  const interrupted = job.state === "interrupted";
  const problems = jobProblemCount(job);
  const connection = state.connection;

  let actions;
  if (interrupted) {
    actions = (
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
  } else if (paused) {
    actions = (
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
  } else {
    actions = (
      <>
        <button type="button" className="btn" onClick={() => void call("browser.open_login", {})}>
          <ExternalLink size={15} aria-hidden="true" />
          {t("run.open_browser")}
        </button>
        {problems > 0 && (
          <button
            type="button"
            className="btn"
            aria-pressed={problemsOpen}
            onClick={() => setProblemsOpen((open) => !open)}
          >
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

  const notice = job.notice;
  const switched =
    notice !== null && notice !== undefined && notice.kind === "account_switched"
      ? {
          nick: (notice.to as { nickname?: string } | undefined)?.nickname ?? "—",
          from: (notice.from as { nickname?: string } | undefined)?.nickname ?? "—",
        }
      : null;
  const analysisHands = typeof job.counters?.analysis_hands === "number" ? job.counters.analysis_hands : 0;

  return (
    <div className="collect-page collect-run">
      <PageHeader title={t("collect.title")} subtitle={subtitle} actions={actions} />
      {connection === "unresponsive" && (
        <Banner tone="warn" icon={<AlertTriangle size={16} />}>
          {t("unresponsive.banner")}
        </Banner>
      )}
      {connection === "exited" && (
        <Banner tone="crit" icon={<PowerOff size={16} />}>
          {t("exited.banner")}
        </Banner>
      )}
      {switched !== null && (
        <Banner
          tone="accent"
          icon={<UserRound size={16} />}
          action={
            <button type="button" className="link" onClick={() => go("library")}>
              {t("notice.view_accounts")}
            </button>
          }
        >
          <strong>{t("notice.switched.t", { nick: switched.nick })}</strong>
          {" · "}
          {t("notice.switched.b", switched)}
        </Banner>
      )}
      <div className="collect-run-grid">
        <div className="collect-run-main">
          <div className="collect-timeline">
            <StepTimeline timeline={jobTimeline(job)} aof={aofStepStatus(job)} />
            <p className="faint collect-note">
              {t(job.mode === "results" ? "run.results_note" : "run.interleave_note")}
            </p>
          </div>
          <StatusCard job={job} now={now} paused={paused} interrupted={interrupted} />
          <div className="collect-tiles">
            {runTiles(job).map((tile) => (
              <Stat
                key={tile.label}
                label={t(tile.label)}
                value={tileValue(tile, num)}
                hint={tile.hint === undefined ? undefined : t(tile.hint.key, tile.hint.args)}
              />
            ))}
          </div>
          {problemsOpen && problems > 0 && (
            <div className="card collect-problems">
              <ul>
                {problemLines(job).map((line) => (
                  <li key={line.key} className={classNames(line.muted && "muted")}>
                    {line.muted ? `${t(line.key)}: ${num(line.n)}` : t(line.key, { n: line.n })}
                  </li>
                ))}
              </ul>
            </div>
          )}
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
        <ActivityList activity={state.activity} dataRoot={state.dataRoot} />
      </div>
    </div>
  );
}

function tileValue(tile: Tile, num: (x: number) => string): string {
  const shown = tile.values.map((value) => num(value));
  return shown.join(shown.length === 3 ? " · " : " / ");
}

interface StatusCardProps {
  job: CollectJob;
  now: number;
  paused: boolean;
  interrupted: boolean;
}

function StatusCard({ job, now, paused, interrupted }: StatusCardProps) {
  const { t, time, ago, duration } = useI18n();
  const { state } = useWorker();
  const savedAt = job.counters?.last_saved_at;
  const saved =
    typeof savedAt === "string" && savedAt !== ""
      ? t("progress.last_saved", { time: time(savedAt), ago: ago(savedAt, now) })
      : t("progress.none_saved");
  const eta = paused || interrupted ? null : etaText(job, duration);

  let head;
  if (paused || interrupted) {
    const name = paused ? "paused" : "interrupted";
    head = (
      <div className="collect-status-head">
        <h3 className="card-title">{t(`${name}.title`)}</h3>
        <p className="muted">{t(`${name}.body`)}</p>
      </div>
    );
  } else {
    const line = currentActivityLine(job, state.lastEvent, now);
    const pill = progressPill(job, state.connection, now);
    const percent = jobProgressPercent(job);
    head = (
      <>
        <div className="collect-status-line">
          <span className="spinner" aria-hidden="true">
            <RotateCw size={16} className="spin" />
          </span>
          <span className="collect-status-text">{t(line.key, line.args)}</span>
          <span className={classNames("pill", pill.tone)}>{t(pill.key)}</span>
        </div>
        <div
          className={classNames("bar", percent === null && "indeterminate")}
          role="progressbar"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={percent ?? undefined}
        >
          <span style={percent === null ? undefined : { transform: `scaleX(${percent / 100})` }} />
        </div>
      </>
    );
  }
  return (
    <div className="card collect-status" aria-live="polite">
      {head}
      <p className="faint collect-saved">
        {saved}
        {eta !== null && ` · ${t(eta.key, eta.args)}`}
      </p>
    </div>
  );
}

interface ActivityListProps {
  activity: readonly WorkerEvent[];
  dataRoot: string;
}

function ActivityList({ activity, dataRoot }: ActivityListProps) {
  const { t, time, day } = useI18n();
  const entries = activityEntries(activity);
  return (
    <aside className="card collect-activity">
      <h3 className="card-title">{t("activity.title")}</h3>
      {entries.length === 0 ? (
        <p className="muted">{t("activity.empty")}</p>
      ) : (
        <ul>
          {entries.map((event) => {
            const text = activityEventText(event, day);
            return (
              <li key={event.seq}>
                <span className="faint num">{time(event.ts)}</span>{" "}
                <span className={event.severity}>{text.key === null ? event.event_code : t(text.key, text.args)}</span>
              </li>
            );
          })}
        </ul>
      )}
      <button type="button" className="link" onClick={() => void revealPath(originalsFolder(dataRoot))}>
        <FolderOpen size={14} aria-hidden="true" />
        {t("activity.files")}
      </button>
    </aside>
  );
}
