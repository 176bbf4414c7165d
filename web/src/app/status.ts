// What the frame derives from the worker state: the status chip, the job's
// active stage and progress, the browser label and elapsed-time texts.

import { incidentTextKeys, type I18n } from "../i18n";
import type { Tone } from "../design";
import { FINISHED_JOB_STATES, activeStage, currentStateArgs, jobProgressPercent } from "../worker";
import type { BrowserState, ChromeState, CollectJob, WorkerEvent, WorkerState } from "../worker";

// The job's stage and progress are the worker client's job vocabulary; the
// frame's callers keep reaching them here.
export { activeStage, jobProgressPercent } from "../worker";

export interface StatusChip {
  /** The dot's tone; null is the plain dot. */
  tone: Tone | null;
  pulse: boolean;
  title: string;
  sub: string;
}

/**
 * The text of the step a running job is at: its stage, else the text of its
 * state with that text's arguments (`lastEvent` and `now` give a retry
 * wait its countdown).
 */
export function jobStepText(job: CollectJob, t: I18n["t"], lastEvent: WorkerEvent | null, now: number): string {
  if (job.stage === "aof") return t("step.aof");
  const stage = activeStage(job);
  if (stage !== null) return t(`step.${stage}`);
  return t(`current.${job.state}`, currentStateArgs(job, lastEvent, now));
}

const ENDED_OR_IDLE: readonly string[] = [...FINISHED_JOB_STATES, "idle"];

export type ChipInput = Pick<WorkerState, "connection" | "loaded" | "job" | "analysis" | "lastEvent">;

/** Whether the chip's text counts down (a retry wait) and needs refreshing every second. */
export function chipTicks(state: Pick<WorkerState, "job">): boolean {
  return state.job?.state === "retry_wait";
}

/** The status chip for the worker state at `now`; the first rule that applies wins. */
export function statusChipState(state: ChipInput, i18n: Pick<I18n, "t" | "when">, now: number): StatusChip {
  const { t } = i18n;
  const job = state.job;
  if (state.connection === "exited") {
    return { tone: "crit", pulse: false, title: t("status.exited.t"), sub: t("status.exited.s") };
  }
  if (state.connection === "connecting" || !state.loaded) {
    return { tone: null, pulse: true, title: t("status.connecting.t"), sub: t("status.connecting.s") };
  }
  if (state.connection === "unresponsive") {
    return { tone: "warn", pulse: true, title: t("status.unresponsive.t"), sub: t("status.unresponsive.s") };
  }
  if (job !== null && job.state === "needs_user") {
    const issue = job.issue;
    const reason =
      issue === null || issue === undefined
        ? ""
        : t(incidentTextKeys(issue.message_key).title, { ...issue.message_args, code: issue.error_code });
    return { tone: "warn", pulse: false, title: t("status.needs_user.t"), sub: t("status.needs_user.s", { reason }) };
  }
  if (job !== null && job.state === "interrupted") {
    return { tone: "warn", pulse: false, title: t("status.interrupted.t"), sub: t("status.interrupted.s") };
  }
  if (job !== null && job.state === "paused") {
    return { tone: "accent", pulse: false, title: t("status.paused.t"), sub: t("status.paused.s") };
  }
  if (job !== null && !ENDED_OR_IDLE.includes(job.state)) {
    const step = jobStepText(job, t, state.lastEvent, now);
    const percent = jobProgressPercent(job);
    const sub = percent === null ? step : t("status.running.s", { step, pct: percent });
    return { tone: "accent", pulse: true, title: t("status.running.t"), sub };
  }
  if (state.analysis?.status === "verified") {
    return {
      tone: "good",
      pulse: false,
      title: t("status.ok.t"),
      sub: t("status.ok.s", { when: i18n.when(state.analysis.built_at) }),
    };
  }
  return { tone: null, pulse: false, title: t("status.empty.t"), sub: t("status.empty.s") };
}

/**
 * The label of the user's browser: the browser record's kind, else the
 * Chrome record's active browser, else the platform's usual browser.
 */
export function browserLabel(
  browser: Pick<BrowserState, "kind"> | null | undefined,
  chrome: Pick<ChromeState, "active"> | null | undefined,
  platform: string,
): "Chrome" | "Safari" {
  const value = browser?.kind ?? chrome?.active ?? (platform === "win32" ? "chrome" : "safari");
  return value === "chrome" ? "Chrome" : "Safari";
}

/** Time since `since` as m:ss (minutes unpadded), never below 0:00. */
export function elapsedText(since: string | number | null | undefined, now: number): string {
  const start = since === null || since === undefined || since === "" ? NaN : new Date(since).getTime();
  const seconds = Number.isFinite(start) ? Math.max(0, Math.floor((now - start) / 1000)) : 0;
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}
