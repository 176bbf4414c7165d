// What the collect screen shows of a job: which view, the run view's lines,
// pill, tiles and timeline, the activity texts, and the result view's issues
// and suggested next steps. Texts are given as keys with their arguments;
// the components translate them.

import type { StepStatus } from "../../design";
import type { TextArgs } from "../../i18n";
import type { Route } from "../../navigation";
import {
  STAGE_ORDER,
  collectView,
  currentStateArgs,
  secondsUntil,
  type CollectJob,
  type Connection,
  type WorkerEvent,
} from "../../worker";
import { DAY_MS, isDay } from "./setup";

/** A save younger than this shows as progress (1 minute). */
export const MAKING_PROGRESS_MS = 60_000;
/** Newest activity entries the run view lists. */
export const ACTIVITY_LIST_MAX = 30;

/** A text to show: a key of the string tables and its arguments. */
export interface Text {
  key: string;
  args?: TextArgs;
}

export type CollectPageView = "setup" | "needs_user" | "result" | "run";

/** The view of the collect screen; a finished job the user acknowledged gives way to the setup view. */
export function chooseView(job: CollectJob | null, acknowledgedId: string | null): CollectPageView {
  if (job === null) return "setup";
  const view = collectView({ job });
  if (view === "setup") return "setup";
  if (view === "result") return job.job_id === acknowledgedId ? "setup" : "result";
  if (view === "needs_user") return "needs_user";
  return "run";
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function counters(job: CollectJob): Record<string, unknown> {
  return job.counters ?? {};
}

/** The dates of a subtitle, already in the display form. */
export type DayFormat = (day: string | null | undefined) => string;

/** The arguments of a job's subtitle keys (`run.subtitle`, `needs.subtitle`). */
export function jobSubtitleArgs(job: CollectJob, modeLabel: string, day: DayFormat, time: string): TextArgs {
  const params = job.params ?? {};
  const nick = text(job.account?.nickname);
  return {
    nick: nick === "" ? "—" : nick,
    brand: text(job.account?.brand),
    mode: modeLabel,
    from: day(text(params.from)),
    to: day(text(params.to)),
    tz: text(params.tz),
    time,
  };
}

/** The key of a job mode's label. */
export function modeKey(mode: string | undefined): string {
  return `run.mode.${mode ?? "new"}`;
}

/** The line saying what the job is doing right now. */
export function currentActivityLine(job: CollectJob, lastEvent: WorkerEvent | null, now: number): Text {
  const c = counters(job);
  const current = job.current ?? null;
  if (c.results_retry_at !== undefined && c.results_retry_at !== null && current?.kind === "results_day") {
    return {
      key: "current.results_retry",
      args: { date: text(current.tournament), seconds: secondsUntil(c.results_retry_at, now) },
    };
  }
  switch (job.state) {
    case "downloading":
      if (job.stage === "aof") return { key: "current.aof", args: { hands: count(c.aof_hands) } };
      return { key: "current.downloading", args: currentStateArgs(job, lastEvent, now) };
    case "verifying_mapping":
    case "importing": {
      if (current === null) return { key: `current.${job.state}` };
      const kind = ["prove", "results", "results_day"].includes(current.kind) ? current.kind : "capture";
      return { key: `current.${kind}`, args: { tournament: text(current.tournament) } };
    }
    case "retry_wait":
      return { key: "current.retry_wait", args: currentStateArgs(job, lastEvent, now) };
    default:
      return { key: `current.${job.state}` };
  }
}

export type ProgressPill = { key: string; tone: "warn" | "good" | "neutral" };

/** The pill of the status card: retrying, making progress or waiting. */
export function progressPill(job: CollectJob, connection: Connection, now: number): ProgressPill {
  const c = counters(job);
  if (job.state === "retry_wait" || (c.results_retry_at !== undefined && c.results_retry_at !== null)) {
    return { key: "progress.retrying", tone: "warn" };
  }
  const savedAt = typeof c.last_saved_at === "string" ? Date.parse(c.last_saved_at) : NaN;
  const saved = Number.isFinite(savedAt) ? savedAt : 0;
  if (now - saved < MAKING_PROGRESS_MS && connection === "live") return { key: "progress.making", tone: "good" };
  return { key: "progress.waiting", tone: "neutral" };
}

/** The time estimate after the "last saved" line; none outside name mapping and import. */
export function etaText(job: CollectJob, duration: (seconds: number) => string): Text | null {
  if (job.stage !== "verify_map" && job.stage !== "import") return null;
  if (Array.isArray(job.eta) && job.eta.length === 2) {
    return { key: "progress.eta", args: { low: duration(job.eta[0]), high: duration(job.eta[1]) } };
  }
  if (typeof job.eta_wait === "number") return { key: "progress.eta_in", args: { time: duration(job.eta_wait) } };
  return { key: "progress.eta_soon" };
}

/** The job's timeline; while All-in or Fold downloads, the stages up to validation are done. */
export function jobTimeline(job: CollectJob): Record<string, string> {
  if (job.stage !== "aof") return job.timeline ?? {};
  const verifyAt = STAGE_ORDER.indexOf("verify_map");
  return Object.fromEntries(STAGE_ORDER.map((stage, index) => [stage, index < verifyAt ? "done" : "pending"]));
}

/** The All-in or Fold step: active while it downloads, done once its hands were counted, else absent. */
export function aofStepStatus(job: CollectJob): StepStatus | null {
  if (job.stage === "aof") return "active";
  return Math.max(count(counters(job).aof_hands), count(job.result?.aof_hands)) > 0 ? "done" : null;
}

/** How many kinds of leftover problem the job has: unknown names, conflicts, quarantined hands. */
export function jobProblemCount(job: CollectJob): number {
  const c = counters(job);
  return [c.aliases_unknown, c.conflicts, c.quarantined].filter((value) => count(value) > 0).length;
}

export interface Tile {
  label: string;
  /** The numbers shown: one, a pair joined by " / ", or three joined by " · ". */
  values: number[];
  hint?: Text;
}

/** The run view's figure tiles: three for a results job, six for a collection. */
export function runTiles(job: CollectJob): Tile[] {
  const c = counters(job);
  if (job.mode === "results") {
    return [
      {
        label: "stat.r_days",
        values: [count(c.results_days_done), count(c.results_days_total)],
        hint: { key: "stat.r_days_h" },
      },
      { label: "stat.r_sessions", values: [count(c.results_sessions)], hint: { key: "stat.r_sessions_h" } },
      { label: "stat.r_payouts", values: [count(c.results_payouts)], hint: { key: "stat.r_payouts_h" } },
    ];
  }
  return [
    {
      label: "stat.archives",
      values: [count(c.archives_valid), count(c.archives_planned)],
      hint: c.discovery_complete === true ? undefined : { key: "stat.archives_h" },
    },
    {
      label: "stat.downloaded",
      values: [count(c.hands_downloaded)],
      hint: { key: "stat.downloaded_h", args: { dup: count(c.hands_duplicate) } },
    },
    {
      label: "stat.imported",
      values: [count(c.hands_imported), count(c.hands_downloaded)],
      hint: { key: "stat.imported_h", args: { n: count(c.hands_waiting_proof) } },
    },
    { label: "stat.named", values: [count(c.hands_named), count(c.hands_scoped)], hint: { key: "stat.named_h" } },
    { label: "stat.sources", values: [count(c.sources_verified), count(c.sources_scoped)] },
    {
      label: "stat.residual",
      values: [count(c.aliases_unknown), count(c.conflicts), count(c.quarantined)],
      hint: { key: "stat.residual_h" },
    },
  ];
}

/** The lines of the problems card, each with its count. */
export function problemLines(job: CollectJob): Array<{ key: string; n: number; muted: boolean }> {
  const c = counters(job);
  const lines: Array<{ key: string; n: number; muted: boolean }> = [];
  if (count(c.aliases_unknown) > 0) lines.push({ key: "issue.single.t", n: count(c.aliases_unknown), muted: false });
  if (count(c.conflicts) > 0) lines.push({ key: "issue.conflict.t", n: count(c.conflicts), muted: false });
  if (count(c.quarantined) > 0) lines.push({ key: "stat.residual", n: count(c.quarantined), muted: true });
  return lines;
}

/** The folder of the downloaded archives inside the data root. */
export function originalsFolder(dataRoot: string): string {
  return dataRoot === "" ? "" : `${dataRoot.replace(/\/+$/, "")}/originals`;
}

/** The activity entries the run view lists: the newest first, at most `ACTIVITY_LIST_MAX`. */
export function activityEntries(activity: readonly WorkerEvent[]): WorkerEvent[] {
  return activity.slice(-ACTIVITY_LIST_MAX).reverse();
}

/**
 * The text of an activity entry: its message key with its arguments and
 * the event code as `code`, the dates `from` and `to` in display form; an
 * entry without a key shows its bare event code (`key` null).
 */
export function activityEventText(event: WorkerEvent, day: DayFormat): { key: string | null; args: TextArgs } {
  if (typeof event.message_key !== "string" || event.message_key === "") {
    return { key: null, args: { code: event.event_code } };
  }
  const args: Record<string, unknown> = { ...(event.message_args ?? {}), code: event.event_code };
  for (const name of ["from", "to"]) {
    if (isDay(args[name])) args[name] = day(args[name] as string);
  }
  return { key: event.message_key, args };
}

export type IssueIcon = "person_x" | "waypoints" | "hourglass" | "flame" | "alert";

/** Where an issue's link leads: a route, or "again" to collect once more. */
export type IssueTarget = Route | "again";

export interface IssueRow {
  icon: IssueIcon;
  title: Text;
  description: Text;
  action: Text;
  target: IssueTarget;
}

/** One row of the result view's issue card. */
export function resultIssueRow(issue: { kind: string; [field: string]: unknown }): IssueRow {
  const n = (field: string) => ({ n: count(issue[field]) });
  switch (issue.kind) {
    case "single_hand_aliases":
      return {
        icon: "person_x",
        title: { key: "issue.single.t", args: n("hands") },
        description: { key: "issue.single.d" },
        action: { key: "issue.single.a", args: n("hands") },
        target: "hands",
      };
    case "name_conflicts":
      return {
        icon: "waypoints",
        title: { key: "issue.conflict.t", args: n("count") },
        description: { key: "issue.conflict.d" },
        action: { key: "issue.conflict.a" },
        target: "library",
      };
    case "mapping_incomplete":
      return {
        icon: "person_x",
        title: { key: "issue.mapping_incomplete.t", args: n("aliases") },
        description: { key: "issue.mapping_incomplete.d" },
        action: { key: "result.again" },
        target: "again",
      };
    case "results_incomplete":
      return {
        icon: "hourglass",
        title: { key: "issue.results_incomplete.t", args: n("tournaments") },
        description: { key: "issue.results_incomplete.d" },
        action: { key: "issue.results_incomplete.a" },
        target: "library",
      };
    case "awaiting_proof":
      return {
        icon: "hourglass",
        title: { key: "issue.awaiting_proof.t", args: n("hands") },
        description: { key: "issue.awaiting_proof.d" },
        action: { key: "result.again" },
        target: "again",
      };
    case "names_pending":
      return {
        icon: "hourglass",
        title: { key: "issue.names_pending.t", args: n("hands") },
        description: { key: "issue.names_pending.d" },
        action: { key: "result.again" },
        target: "again",
      };
    case "aof_incomplete":
      return {
        icon: "flame",
        title: { key: "issue.aof_incomplete.t" },
        description: { key: "issue.aof_incomplete.d", args: { code: text(issue.code) } },
        action: { key: "issue.aof_incomplete.a" },
        target: "again",
      };
    case "running_entry":
      return {
        icon: "hourglass",
        title: { key: "issue.running.t" },
        description: {
          key: "issue.running.d",
          args: { tournament: text(issue.tournament), hands: count(issue.hands) },
        },
        action: { key: "issue.running.a" },
        target: "again",
      };
    default:
      // A kind this page does not know yet: named by its code, with the way to collect again.
      return {
        icon: "alert",
        title: { key: "issue.other.t", args: { kind: issue.kind } },
        description: { key: "issue.other.d" },
        action: { key: "result.again" },
        target: "again",
      };
  }
}

export interface NextStep {
  title: Text;
  description: Text;
  route: Route;
}

/** Days a collection covered: both ends counted, at least 1. */
export function coveredDays(from: unknown, to: unknown): number {
  const start = typeof from === "string" ? Date.parse(`${from}T00:00:00Z`) : NaN;
  const end = typeof to === "string" ? Date.parse(`${to}T00:00:00Z`) : NaN;
  const between = Number.isFinite(start) && Number.isFinite(end) ? Math.round((end - start) / DAY_MS) : 0;
  return Math.max(1, between + 1);
}

/** The suggested next steps after a finished collection. */
export function nextSteps(job: CollectJob, day: DayFormat): NextStep[] {
  const params = job.params ?? {};
  const steps: NextStep[] = [
    {
      title: { key: "next.review.t", args: { days: coveredDays(params.from, params.to) } },
      description: { key: "next.review.d", args: { from: day(text(params.from)), to: day(text(params.to)) } },
      route: "overview",
    },
  ];
  const aofHands = count(job.result?.aof_hands);
  if (aofHands > 0) {
    steps.push({
      title: { key: "next.aof.t", args: { n: aofHands } },
      description: { key: "next.aof.d" },
      route: "aof",
    });
  }
  steps.push({ title: { key: "next.opponents.t" }, description: { key: "next.opponents.d" }, route: "players" });
  return steps;
}
