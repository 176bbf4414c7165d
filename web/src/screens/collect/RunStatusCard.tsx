// The status card of the run view: what the job is doing now with its pill
// and progress bar (or why it stands still), when it last saved and how long
// it has left.

import { RotateCw } from "lucide-react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { jobProgressPercent, useLastWorkerEventOf, useWorker, type CollectJob } from "../../worker";
import { currentActivityLine, etaText, progressPill } from "./flow";

export interface RunStatusCardProps {
  job: CollectJob;
  now: number;
  paused: boolean;
  interrupted: boolean;
}

export function RunStatusCard({ job, now, paused, interrupted }: RunStatusCardProps) {
  const { t, time, ago, duration } = useI18n();
  const { state } = useWorker();
  // A retry wait counts down from its event, when that is the last one.
  const lastEvent = useLastWorkerEventOf("retry_scheduled");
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
    const line = currentActivityLine(job, lastEvent, now);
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
