import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildI18n } from "../i18n";
import type { CollectJob, WorkerEvent, WorkerState } from "../worker";
import { browserLabel, elapsedText, statusChipState, type ChipInput } from "./status";

const i18n = buildI18n("en", "UTC");

function job(fields: Partial<CollectJob> & { active?: string }): CollectJob {
  const { active, ...rest } = fields;
  return {
    job_id: "j1",
    state: "downloading",
    stage: "download",
    timeline: active === undefined ? {} : { discover: "done", [active]: "active" },
    counters: {},
    ...rest,
  };
}

const live: ChipInput = { connection: "live", loaded: true, job: null, analysis: null, lastEvent: null };
const NOW = Date.parse("2026-01-05T23:00:00Z");
function retryScheduled(nextRetryAt: string | undefined, args: Record<string, unknown>): WorkerEvent {
  return {
    type: "event",
    seq: 3,
    event_code: "retry_scheduled",
    message_key: "activity.retry_recovered",
    message_args: args,
    ts: "2026-01-05T22:59:50Z",
    severity: "warn",
    next_retry_at: nextRetryAt,
  };
}
const verified: WorkerState["analysis"] = { status: "verified", built_at: "2026-01-05T21:14:00Z" };
const issue = {
  incident_id: "i1",
  error_code: "AUTH_REQUIRED",
  message_key: "incident.AUTH_REQUIRED",
  message_args: {},
  actions: [],
  severity: "warn",
};

// [case, state, [tone, pulse, title, sub]]; one case a line.
// prettier-ignore
const CHIP_CASES: Array<[string, Partial<ChipInput>, [string | null, boolean, string, string]]> = [
  ["exit beats a running job", { connection: "exited", job: job({ active: "download" }) }, ["crit", false, "Collector stopped unexpectedly", "Saved data is safe"]],
  ["a false alive probe before the first snapshot", { connection: "exited", loaded: false }, ["crit", false, "Collector stopped unexpectedly", "Saved data is safe"]],
  ["before the first snapshot", { connection: "connecting", loaded: false }, [null, true, "Starting…", "Opening local data"]],
  ["live but not loaded", { loaded: false }, [null, true, "Starting…", "Opening local data"]],
  ["unresponsive", { connection: "unresponsive", job: job({ state: "paused" }) }, ["warn", true, "Collector not responding", "Checking the process…"]],
  ["needs you, with the issue's text", { job: job({ state: "needs_user", issue }) }, ["warn", false, "Needs you", "PokerCraft login expired · stopped"]],
  ["needs you without an issue", { job: job({ state: "needs_user" }) }, ["warn", false, "Needs you", " · stopped"]],
  ["interrupted", { job: job({ state: "interrupted", active: "import" }) }, ["warn", false, "Interrupted", "Resume from the last saved point"]],
  ["paused", { job: job({ state: "paused", active: "import" }) }, ["accent", false, "Paused", "Progress saved"]],
  ["download 7 of 9", { job: job({ active: "download", counters: { archives_done: 7, archives_planned: 9 } }) }, ["accent", true, "Collecting", "Download ZIPs · 77%"]],
  ["download with nothing planned", { job: job({ active: "download", counters: { archives_done: 0, archives_planned: 0 } }) }, ["accent", true, "Collecting", "Download ZIPs"]],
  ["validate 3 of 9", { job: job({ state: "validating", stage: "validate", active: "validate", counters: { archives_valid: 3, archives_planned: 9 } }) }, ["accent", true, "Collecting", "Check files · 33%"]],
  ["verify and map 700 of 1168", { job: job({ state: "verifying_mapping", stage: "verify_map", active: "verify_map", counters: { hands_named: 700, hands_scoped: 1168 } }) }, ["accent", true, "Collecting", "Verify & map names · 59%"]],
  ["import never above 100%", { job: job({ state: "importing", stage: "import", active: "import", counters: { hands_named: 12, hands_scoped: 10 } }) }, ["accent", true, "Collecting", "Import · 100%"]],
  ["audit has no percentage", { job: job({ state: "auditing", stage: "audit", active: "audit", counters: { archives_done: 9, archives_planned: 9 } }) }, ["accent", true, "Collecting", "Final audit"]],
  ["results mode counts days", { job: job({ mode: "results", active: "download", counters: { results_days_done: 3, results_days_total: 90, archives_done: 9, archives_planned: 9 } }) }, ["accent", true, "Collecting", "Download ZIPs · 3%"]],
  ["results mode in the analysis stage", { job: job({ mode: "results", state: "building_analysis", stage: "analysis", active: "analysis", counters: { results_days_done: 3, results_days_total: 90 } }) }, ["accent", true, "Collecting", "Build analysis"]],
  ["All-in or Fold stage", { job: job({ stage: "aof", active: "download" }) }, ["accent", true, "Collecting", "All-in or Fold"]],
  ["no active stage: the state's text", { job: job({ state: "preflight", stage: "discover" }) }, ["accent", true, "Collecting", "Checking browser, login session and free space"]],
  ["needs you, with an incident that has no text", { job: job({ state: "needs_user", issue: { ...issue, error_code: "NEW_CODE", message_key: "incident.NEW_CODE" } }) }, ["warn", false, "Needs you", "Something needs your attention · stopped"]],
  ["a retry wait counts down to the scheduled try", { job: job({ state: "retry_wait", stage: "download" }), lastEvent: retryScheduled("2026-01-05T23:00:12.200Z", { attempt: 2, max: 5 }) }, ["accent", true, "Collecting", "Connection problem — retrying in 13 s (attempt 2/5)"]],
  ["a retry wait past its time, without attempt and limit", { job: job({ state: "retry_wait", stage: "download" }), lastEvent: retryScheduled("2026-01-05T22:59:00Z", {}) }, ["accent", true, "Collecting", "Connection problem — retrying in 0 s (attempt 1/3)"]],
  ["a retry wait after another event", { job: job({ state: "retry_wait", stage: "download" }), lastEvent: { ...retryScheduled("2026-01-05T23:01:00Z", { attempt: 2, max: 5 }), event_code: "progress" } }, ["accent", true, "Collecting", "Connection problem — retrying in 0 s (attempt 1/3)"]],
  ["downloading without an active stage fills the counts", { job: job({ stage: "discover", counters: { archives_done: 4, archives_planned: 9 } }) }, ["accent", true, "Collecting", "Downloading original ZIP files (4/9)"]],
  ["pausing still counts as collecting", { job: job({ state: "pausing", active: "import", stage: "import", counters: { hands_named: 1, hands_scoped: 4 } }) }, ["accent", true, "Collecting", "Import · 25%"]],
  ["finished job, verified analysis", { job: job({ state: "completed" }), analysis: verified }, ["good", false, "Data up to date", "Today 21:14 · verified"]],
  ["idle job, nothing verified", { job: job({ state: "idle" }), analysis: { status: "building" } }, [null, false, "No hands yet", "Start with Collect"]],
  ["nothing at all", {}, [null, false, "No hands yet", "Start with Collect"]],
];

describe("statusChipState", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date("2026-01-05T23:00:00Z"), toFake: ["Date"] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each(CHIP_CASES)("%s", (_case, fields, [tone, pulse, title, sub]) => {
    expect(statusChipState({ ...live, ...fields }, i18n, NOW)).toEqual({ tone, pulse, title, sub });
  });
});

describe("browserLabel and elapsedText", () => {
  it.each([
    [{ kind: "chrome" }, { active: "safari" }, "darwin", "Chrome"],
    [{ kind: "safari" }, { active: "chrome" }, "win32", "Safari"],
    [{}, { active: "chrome" }, "darwin", "Chrome"],
    [{}, null, "win32", "Chrome"],
    [{}, null, "darwin", "Safari"],
  ])("browser %j, chrome %j on %s is %s", (browser, chrome, platform, label) => {
    expect(browserLabel(browser, chrome, platform)).toBe(label);
  });

  const now = Date.parse("2026-01-05T10:00:00Z");
  it.each([
    ["2026-01-05T09:58:53Z", "1:07"],
    ["2026-01-05T08:59:59Z", "60:01"],
    ["2026-01-05T10:00:05Z", "0:00"],
    ["not a time", "0:00"],
    [null, "0:00"],
  ])("since %s reads %s", (since, text) => {
    expect(elapsedText(since, now)).toBe(text);
  });
});
