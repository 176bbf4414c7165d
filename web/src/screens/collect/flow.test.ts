import { describe, expect, it } from "vitest";
import type { CollectJob, WorkerEvent } from "../../worker";
import {
  ACTIVITY_LIST_MAX,
  activityEntries,
  activityEventText,
  aofStepStatus,
  chooseView,
  coveredDays,
  currentActivityLine,
  etaText,
  jobProblemCount,
  jobSubtitleArgs,
  jobTimeline,
  nextSteps,
  problemLines,
  progressPill,
  resultIssueRow,
  runTiles,
} from "./flow";

const NOW = Date.parse("2026-03-29T12:00:00Z");
const iso = (ms: number) => new Date(ms).toISOString();

function job(fields: Partial<CollectJob> = {}): CollectJob {
  return { job_id: "j1", state: "downloading", stage: "download", mode: "new", counters: {}, ...fields };
}

function event(fields: Partial<WorkerEvent> = {}): WorkerEvent {
  return {
    type: "event",
    seq: 1,
    event_code: "changed",
    message_key: null,
    message_args: {},
    ts: iso(NOW),
    severity: "info",
    ...fields,
  };
}

const dayText = (day: string | null | undefined) => `<${day ?? ""}>`;

describe("chooseView", () => {
  it.each([
    ["no job", null, null, "setup"],
    ["an idle job", job({ state: "idle" }), null, "setup"],
    ["a job waiting for the user", job({ state: "needs_user" }), null, "needs_user"],
    ["a paused job", job({ state: "paused" }), null, "run"],
    ["an interrupted job", job({ state: "interrupted" }), null, "run"],
    ["a working job", job({ state: "importing" }), null, "run"],
    ["a finished job", job({ state: "completed" }), null, "result"],
    ["the acknowledged finished job", job({ state: "cancelled" }), "j1", "setup"],
    ["another finished job", job({ job_id: "j2", state: "failed" }), "j1", "result"],
    ["an acknowledged id never hides a running job", job({ state: "importing" }), "j1", "run"],
  ])("%s → %s", (_name, given, acknowledged, expected) => {
    expect(chooseView(given, acknowledged)).toBe(expected);
  });
});

describe("currentActivityLine", () => {
  const retry = event({
    event_code: "retry_scheduled",
    next_retry_at: iso(NOW + 4_200),
    message_args: { attempt: 2, max: 5 },
  });

  it.each([
    [
      "a results day waiting for its retry",
      job({
        state: "importing",
        counters: { results_retry_at: iso(NOW + 2_500) },
        current: { kind: "results_day", tournament: "2026-03-20" },
      }),
      null,
      { key: "current.results_retry", args: { date: "2026-03-20", seconds: 3 } },
    ],
    [
      "a results retry already due",
      job({
        state: "importing",
        counters: { results_retry_at: iso(NOW - 9_000) },
        current: { kind: "results_day", tournament: "2026-03-20" },
      }),
      null,
      { key: "current.results_retry", args: { date: "2026-03-20", seconds: 0 } },
    ],
    [
      "All-in or Fold downloading",
      job({ stage: "aof", counters: { aof_hands: 12 } }),
      null,
      { key: "current.aof", args: { hands: 12 } },
    ],
    ["All-in or Fold before any hand", job({ stage: "aof" }), null, { key: "current.aof", args: { hands: 0 } }],
    [
      "archives downloading",
      job({ counters: { archives_done: 3, archives_planned: 9 } }),
      null,
      { key: "current.downloading", args: { done: 3, total: 9 } },
    ],
    [
      "proving a file",
      job({ state: "verifying_mapping", current: { kind: "prove", tournament: "Daily $5" } }),
      null,
      { key: "current.prove", args: { tournament: "Daily $5" } },
    ],
    [
      "another kind of work is a capture",
      job({ state: "importing", current: { kind: "names", tournament: "Daily $5" } }),
      null,
      { key: "current.capture", args: { tournament: "Daily $5" } },
    ],
    [
      "mapping without current work",
      job({ state: "verifying_mapping", current: null }),
      null,
      { key: "current.verifying_mapping" },
    ],
    [
      "a retry wait after retry_scheduled",
      job({ state: "retry_wait" }),
      retry,
      { key: "current.retry_wait", args: { seconds: 5, attempt: 2, max: 5 } },
    ],
    [
      "a retry wait after another event",
      job({ state: "retry_wait" }),
      event({ event_code: "progress" }),
      { key: "current.retry_wait", args: { seconds: 0, attempt: 1, max: 3 } },
    ],
    ["any other state", job({ state: "auditing" }), null, { key: "current.auditing" }],
  ])("%s", (_name, given, lastEvent, expected) => {
    expect(currentActivityLine(given, lastEvent, NOW)).toEqual(expected);
  });
});

describe("progressPill", () => {
  it.each([
    ["saved 59 s ago, live", { last_saved_at: iso(NOW - 59_000) }, "downloading", "live", "progress.making"],
    ["saved exactly 60 s ago", { last_saved_at: iso(NOW - 60_000) }, "downloading", "live", "progress.waiting"],
    ["saved just now but unresponsive", { last_saved_at: iso(NOW) }, "downloading", "unresponsive", "progress.waiting"],
    ["never saved", {}, "downloading", "live", "progress.waiting"],
    ["retry wait wins over progress", { last_saved_at: iso(NOW) }, "retry_wait", "live", "progress.retrying"],
    [
      "a results day waiting wins over progress",
      { last_saved_at: iso(NOW), results_retry_at: iso(NOW + 1_000) },
      "importing",
      "live",
      "progress.retrying",
    ],
  ] as const)("%s → %s", (_name, counters, state, connection, key) => {
    expect(progressPill(job({ state, counters }), connection, NOW).key).toBe(key);
  });
});

describe("etaText", () => {
  const duration = (s: number) => `${s}s`;
  it.each([
    [
      "a range in name mapping",
      job({ stage: "verify_map", eta: [60, 120] }),
      { key: "progress.eta", args: { low: "60s", high: "120s" } },
    ],
    ["a wait in import", job({ stage: "import", eta_wait: 200 }), { key: "progress.eta_in", args: { time: "200s" } }],
    ["nothing yet", job({ stage: "import" }), { key: "progress.eta_soon" }],
    ["another stage", job({ stage: "download", eta: [1, 2] }), null],
  ])("%s", (_name, given, expected) => {
    expect(etaText(given, duration)).toEqual(expected);
  });
});

describe("timeline and the All-in or Fold step", () => {
  const own = { discover: "done", download: "active", validate: "pending" };

  it("keeps the job's own timeline outside the All-in or Fold stage", () => {
    expect(jobTimeline(job({ timeline: own }))).toEqual(own);
  });

  it("shows the stages before name mapping done in the All-in or Fold stage, whatever the job says", () => {
    expect(jobTimeline(job({ stage: "aof", timeline: { discover: "active" } }))).toEqual({
      discover: "done",
      download: "done",
      validate: "done",
      verify_map: "pending",
      import: "pending",
      audit: "pending",
      analysis: "pending",
    });
  });

  it.each([
    ["in its stage", job({ stage: "aof" }), "active"],
    ["after hands were counted", job({ stage: "import", counters: { aof_hands: 3 } }), "done"],
    ["counted only in the result", job({ state: "completed", result: { aof_hands: 1 } }), "done"],
    ["never", job({ stage: "import" }), null],
  ])("%s → %s", (_name, given, expected) => {
    expect(aofStepStatus(given)).toBe(expected);
  });
});

describe("figures and problems", () => {
  it("counts the kinds of leftover problem and lists them", () => {
    const given = job({ counters: { aliases_unknown: 2, conflicts: 0, quarantined: 7 } });
    expect(jobProblemCount(given)).toBe(2);
    expect(problemLines(given)).toEqual([
      { key: "issue.single.t", n: 2, muted: false },
      { key: "stat.residual", n: 7, muted: true },
    ]);
    expect(jobProblemCount(job())).toBe(0);
  });

  it("gives a results job its three tiles, missing counters as 0", () => {
    const tiles = runTiles(job({ mode: "results", counters: { results_days_done: 4 } }));
    expect(tiles.map((tile) => [tile.label, tile.values])).toEqual([
      ["stat.r_days", [4, 0]],
      ["stat.r_sessions", [0]],
      ["stat.r_payouts", [0]],
    ]);
  });

  it("gives a collection six tiles; the plan is provisional until discovery is complete", () => {
    const counters = { archives_valid: 2, archives_planned: 5, hands_duplicate: 3, hands_waiting_proof: 1 };
    const tiles = runTiles(job({ counters }));
    expect(tiles.map((tile) => tile.label)).toEqual([
      "stat.archives",
      "stat.downloaded",
      "stat.imported",
      "stat.named",
      "stat.sources",
      "stat.residual",
    ]);
    expect(tiles[0]).toMatchObject({ values: [2, 5], hint: { key: "stat.archives_h" } });
    expect(tiles[1].hint).toEqual({ key: "stat.downloaded_h", args: { dup: 3 } });
    expect(tiles[5].values).toHaveLength(3);
    expect(runTiles(job({ counters: { ...counters, discovery_complete: true } }))[0].hint).toBeUndefined();
  });
});

describe("activity", () => {
  it("lists at most the 30 newest entries, newest first", () => {
    const events = Array.from({ length: 60 }, (_, index) => event({ seq: index + 1 }));
    const listed = activityEntries(events);
    expect(listed).toHaveLength(ACTIVITY_LIST_MAX);
    expect(listed[0].seq).toBe(60);
    expect(listed[29].seq).toBe(31);
  });

  it.each([
    ["no key: the bare code", event({ event_code: "odd" }), { key: null, args: { code: "odd" } }],
    [
      "dates shown as days, other arguments as sent",
      event({
        event_code: "job_started",
        message_key: "activity.job_started",
        message_args: { from: "2026-03-01", to: "2026-03-29", n: 3 },
      }),
      { key: "activity.job_started", args: { from: "<2026-03-01>", to: "<2026-03-29>", n: 3, code: "job_started" } },
    ],
    [
      "a from that is not a date stays as sent",
      event({ message_key: "activity.account_changed", message_args: { from: "Alice" } }),
      { key: "activity.account_changed", args: { from: "Alice", code: "changed" } },
    ],
  ])("%s", (_name, given, expected) => {
    expect(activityEventText(given, dayText)).toEqual(expected);
  });
});

describe("subtitle arguments", () => {
  it("fills a missing nickname with a dash and the brand with nothing", () => {
    const given = job({ params: { from: "2026-03-01", to: "2026-03-02", tz: "UTC+7" }, account: {} });
    expect(jobSubtitleArgs(given, "new hands", dayText, "10:00")).toEqual({
      nick: "—",
      brand: "",
      mode: "new hands",
      from: "<2026-03-01>",
      to: "<2026-03-02>",
      tz: "UTC+7",
      time: "10:00",
    });
  });
});

describe("result issues", () => {
  it.each([
    ["single_hand_aliases", { hands: 4 }, "issue.single.t", { n: 4 }, "hands"],
    ["name_conflicts", { count: 2 }, "issue.conflict.t", { n: 2 }, "library"],
    ["mapping_incomplete", { aliases: 9 }, "issue.mapping_incomplete.t", { n: 9 }, "again"],
    ["results_incomplete", { tournaments: 3 }, "issue.results_incomplete.t", { n: 3 }, "library"],
    ["awaiting_proof", { hands: 5 }, "issue.awaiting_proof.t", { n: 5 }, "again"],
    ["names_pending", { hands: 6 }, "issue.names_pending.t", { n: 6 }, "again"],
    ["aof_incomplete", { code: "X" }, "issue.aof_incomplete.t", undefined, "again"],
    ["running_entry", { tournament: "T", hands: 8 }, "issue.running.t", undefined, "again"],
    ["something_new", {}, "issue.other.t", { kind: "something_new" }, "again"],
  ])("%s", (kind, fields, titleKey, titleArgs, target) => {
    const row = resultIssueRow({ kind, ...fields });
    expect(row.title).toEqual(titleArgs === undefined ? { key: titleKey } : { key: titleKey, args: titleArgs });
    expect(row.target).toBe(target);
  });

  it("names the tournament and hands of a running entry and the code of an All-in or Fold failure", () => {
    expect(resultIssueRow({ kind: "running_entry", tournament: "T", hands: 8 }).description.args).toEqual({
      tournament: "T",
      hands: 8,
    });
    expect(resultIssueRow({ kind: "aof_incomplete", code: "SITE_CHANGED" }).description.args).toEqual({
      code: "SITE_CHANGED",
    });
  });
});

describe("next steps", () => {
  it.each([
    ["2026-03-01", "2026-03-08", 8],
    ["2026-03-08", "2026-03-08", 1],
    ["2026-03-28", "2026-03-30", 3],
    [undefined, undefined, 1],
    ["2026-03-09", "2026-03-01", 1],
  ])("%s → %s covers %i days", (from, to, days) => {
    expect(coveredDays(from, to)).toBe(days);
  });

  it("suggests All-in or Fold only when it brought hands", () => {
    const routes = (result: CollectJob["result"]) =>
      nextSteps(job({ state: "completed", result, params: { from: "2026-03-01", to: "2026-03-02" } }), dayText).map(
        (step) => step.route,
      );
    expect(routes({ aof_hands: 0 })).toEqual(["overview", "players"]);
    expect(routes({ aof_hands: 4 })).toEqual(["overview", "aof", "players"]);
  });
});
