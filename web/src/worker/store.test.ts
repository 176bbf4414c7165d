import { describe, expect, it } from "vitest";
import { applyEvent, initialWorkerState, interruptJob, upsertAccount, workerReducer } from "./store";
import { snapshot as snapshotFixture } from "./testing/fakeWorker";
import type {
  AccountRecord,
  CollectJob,
  WorkerAction,
  WorkerEvent,
  WorkerMessage,
  WorkerSnapshot,
  WorkerState,
} from "./types";

const T0 = 1_000_000;

// A connected browser, a verified analysis and the last event 10.
function snapshot(overrides: Partial<WorkerSnapshot> = {}): WorkerSnapshot {
  return snapshotFixture({
    seq: 10,
    browser: { status: "connected", since: "2026-01-01T00:00:00.000Z", kind: "safari" },
    analysis: { status: "verified", built_at: "2026-01-01T00:00:00.000Z" },
    disk_free_bytes: 5_000,
    ...overrides,
  });
}

function event(seq: number, members: Partial<WorkerEvent> = {}): WorkerEvent {
  return {
    type: "event",
    seq,
    event_code: "progress",
    message_key: "activity.progress",
    message_args: {},
    ts: "2026-01-01T00:00:00.000Z",
    severity: "info",
    activity: false,
    ...members,
  };
}

function job(job_id: string, state: string): CollectJob {
  return { job_id, state };
}

function account(account_id: string, extra: Partial<AccountRecord> = {}): AccountRecord {
  return { account_id, nickname: account_id.toUpperCase(), brand: "NATURAL8", active: false, ...extra };
}

function reduce(state: WorkerState, ...actions: WorkerAction[]): WorkerState {
  return actions.reduce(workerReducer, state);
}

function msg(m: WorkerMessage, now = T0 + 5): WorkerAction {
  return { type: "message", msg: m, now };
}

function loaded(overrides: Partial<WorkerSnapshot> = {}): WorkerState {
  return reduce(initialWorkerState(), { type: "snapshot", snap: snapshot(overrides), now: T0 });
}

describe("initial state", () => {
  it("is connecting, not loaded, with the documented defaults", () => {
    expect(initialWorkerState()).toEqual({
      connection: "connecting",
      loaded: false,
      seq: 0,
      needsResync: false,
      lastHeartbeatAt: 0,
      fake: false,
      dataRoot: "",
      settings: null,
      browser: { status: "closed", since: null },
      account: null,
      accounts: [],
      job: null,
      resumable: [],
      activity: [],
      analysis: null,
      diskFreeBytes: 0,
      appOutdated: null,
      chrome: null,
      platform: "darwin",
      analysisBuilding: null,
      lastEvent: null,
    });
  });
});

describe("snapshot", () => {
  it("takes every field, goes live and clears the resync flag", () => {
    const before = { ...initialWorkerState(), needsResync: true, connection: "exited" as const };
    const chrome = {
      active: "chrome",
      connected: true,
      outdated: false,
      available: true,
      default_browser: "chrome",
      dir: "/ext",
    };
    const state = reduce(before, {
      type: "snapshot",
      now: T0,
      snap: snapshot({
        account: account("a", { active: true }),
        accounts: [account("a", { active: true })],
        job: job("j1", "downloading"),
        resumable: [{ job_id: "j0" }],
        app_outdated: { current: "1", newest: "2" },
        chrome,
        platform: "win32",
        analysis_building: "2026-01-01T01:00:00.000Z",
      }),
    });
    expect(state).toMatchObject({
      connection: "live",
      loaded: true,
      seq: 10,
      needsResync: false,
      lastHeartbeatAt: T0,
      fake: true,
      dataRoot: "/data",
      browser: { status: "connected" },
      account: { account_id: "a" },
      accounts: [{ account_id: "a" }],
      job: { job_id: "j1", state: "downloading" },
      resumable: [{ job_id: "j0" }],
      analysis: { status: "verified" },
      diskFreeBytes: 5_000,
      appOutdated: { current: "1", newest: "2" },
      chrome,
      platform: "win32",
      analysisBuilding: "2026-01-01T01:00:00.000Z",
    });
    expect(state.settings?.language).toBe("en");
  });

  it("defaults the optional members and keeps lastEvent", () => {
    const withEvent = reduce(loaded(), msg(event(11)));
    const again = reduce(withEvent, { type: "snapshot", snap: snapshot({ seq: 20 }), now: T0 + 9 });
    expect(again).toMatchObject({
      appOutdated: null,
      chrome: null,
      platform: "darwin",
      analysisBuilding: null,
      seq: 20,
    });
    expect(again.lastEvent?.seq).toBe(11);
  });

  it("keeps only activity entries, all of them, in order", () => {
    const entries = Array.from({ length: 100 }, (_, i) => event(i + 1, { activity: true }));
    const state = loaded({ seq: 100, activity: [event(0, { activity: false }), ...entries] });
    expect(state.activity).toHaveLength(100);
    expect(state.activity[0].seq).toBe(1);
    // The next listed event trims the list to the newest 60.
    const next = reduce(state, msg(event(101, { activity: true })));
    expect(next.activity).toHaveLength(60);
    expect(next.activity.map((e) => e.seq)).toEqual(Array.from({ length: 60 }, (_, i) => i + 42));
  });
});

describe("events and their numbers", () => {
  it.each([
    ["equal to seq", 10, { seq: 10, needsResync: false, applied: false }],
    ["below seq", 7, { seq: 10, needsResync: false, applied: false }],
    ["one above seq", 11, { seq: 11, needsResync: false, applied: true }],
    ["two above seq", 12, { seq: 10, needsResync: true, applied: false }],
    ["far above seq", 50, { seq: 10, needsResync: true, applied: false }],
  ])("an event %s", (_what, seq, expected) => {
    const before = loaded({ seq: 10 });
    const after = reduce(before, msg(event(seq, { browser: { status: "waiting_login", since: null } }), T0 + 50));
    expect(after.seq).toBe(expected.seq);
    expect(after.needsResync).toBe(expected.needsResync);
    expect(after.browser.status).toBe(expected.applied ? "waiting_login" : "connected");
    expect(after.lastEvent).toBe(expected.applied ? after.lastEvent : null);
    expect(after.lastHeartbeatAt).toBe(expected.applied ? T0 + 50 : T0);
    if (!expected.applied && !expected.needsResync) expect(after).toBe(before);
  });

  it("ignores events before the first snapshot, whatever their number", () => {
    const before = initialWorkerState();
    for (const seq of [0, 1, 2, 99]) {
      expect(reduce(before, msg(event(seq, { job: job("j", "downloading") })))).toBe(before);
    }
  });

  it("takes the worker's numbers from the snapshot that follows a gap", () => {
    const gap = reduce(loaded({ seq: 10 }), msg(event(12)));
    const fresh = reduce(gap, { type: "snapshot", snap: snapshot({ seq: 12 }), now: T0 + 1 });
    expect(fresh).toMatchObject({ seq: 12, needsResync: false });
    expect(reduce(fresh, msg(event(13))).seq).toBe(13);
  });

  it("brings an unresponsive worker back to live", () => {
    const stale = { ...loaded(), connection: "unresponsive" as const };
    expect(reduce(stale, msg(event(11))).connection).toBe("live");
  });
});

describe("heartbeats", () => {
  it("returns the same record when nothing changes", () => {
    const state = loaded({ seq: 10 });
    expect(reduce(state, msg({ type: "heartbeat", last_seq: 10 }))).toBe(state);
    expect(reduce(state, msg({ type: "heartbeat", last_seq: 3 }))).toBe(state);
    const wanting = { ...state, needsResync: true };
    expect(reduce(wanting, msg({ type: "heartbeat", last_seq: 12 }))).toBe(wanting);
  });

  it.each([
    ["ahead of seq after the first snapshot", loaded({ seq: 10 }), 11, { connection: "live", needsResync: true }],
    ["ahead of seq before the first snapshot", initialWorkerState(), 11, { connection: "live", needsResync: false }],
    [
      "after the exit",
      { ...loaded({ seq: 10 }), connection: "exited" as const },
      10,
      { connection: "live", needsResync: true },
    ],
    [
      "after the exit, before the first snapshot",
      { ...initialWorkerState(), connection: "exited" as const },
      0,
      { connection: "live", needsResync: true },
    ],
    [
      "while unresponsive",
      { ...loaded({ seq: 10 }), connection: "unresponsive" as const },
      10,
      { connection: "live", needsResync: false },
    ],
    ["while connecting", initialWorkerState(), 0, { connection: "live", needsResync: false }],
  ])("a heartbeat %s", (_what, before, last_seq, expected) => {
    const after = reduce(before, msg({ type: "heartbeat", last_seq }, T0 + 77));
    expect(after).toMatchObject(expected);
    expect(after.lastHeartbeatAt).toBe(T0 + 77);
  });
});

describe("applyEvent", () => {
  it("empties the activity list on a job change before appending the event", () => {
    const first = reduce(
      loaded({ seq: 0, job: job("j1", "downloading") }),
      msg(event(1, { activity: true, job_id: "j1" })),
      msg(event(2, { activity: true, job_id: "j1", job: job("j1", "importing") })),
    );
    expect(first.activity.map((e) => e.seq)).toEqual([1, 2]);
    const next = reduce(first, msg(event(3, { activity: true, job_id: "j2", job: job("j2", "preflight") })));
    expect(next.job).toEqual(job("j2", "preflight"));
    expect(next.activity.map((e) => e.seq)).toEqual([3]);
  });

  it.each([
    ["without job_id", undefined, true],
    ["of the current job", "j1", true],
    ["of another job", "j9", false],
  ])("lists an activity event %s: %s", (_what, job_id, listed) => {
    const state = loaded({ seq: 0, job: job("j1", "downloading") });
    const after = reduce(state, msg(event(1, { activity: true, job_id })));
    expect(after.activity.length).toBe(listed ? 1 : 0);
    expect(after.seq).toBe(1);
  });

  it("does not list events that are not activity", () => {
    const after = reduce(loaded({ seq: 0 }), msg(event(1, { activity: false })));
    expect(after.activity).toEqual([]);
  });

  it("removes the job from the resumable list", () => {
    const state = loaded({ seq: 0, resumable: [{ job_id: "j1" }, { job_id: "j2" }] });
    const after = reduce(state, msg(event(1, { job: job("j1", "preflight") })));
    expect(after.resumable).toEqual([{ job_id: "j2" }]);
  });

  it("clears the account on null and keeps the accounts", () => {
    const a = account("a", { active: true });
    const state = loaded({ seq: 0, account: a, accounts: [a] });
    const after = reduce(state, msg(event(1, { account: null })));
    expect(after.account).toBeNull();
    expect(after.accounts).toEqual([a]);
  });

  it("appends a new account and marks only it active", () => {
    const a = account("a", { active: true });
    const b = account("b", { active: true });
    const state = loaded({ seq: 0, account: a, accounts: [a] });
    const after = reduce(state, msg(event(1, { account: b })));
    expect(after.account).toEqual(b);
    expect(after.accounts.map((x) => [x.account_id, x.active])).toEqual([
      ["a", false],
      ["b", true],
    ]);
  });

  it("lays a known account's members over its entry", () => {
    const a = account("a", { coverage: { hands: 5, from: "2026-01-01" } });
    const b = account("b", { active: true });
    const state = loaded({ seq: 0, account: b, accounts: [a, b] });
    const after = reduce(state, msg(event(1, { account: { ...account("a"), nickname: "Renamed", active: true } })));
    expect(after.accounts.map((x) => [x.account_id, x.nickname, x.active])).toEqual([
      ["a", "Renamed", true],
      ["b", "B", false],
    ]);
    // Members the event does not carry stay as they were.
    expect(after.accounts[0].coverage).toEqual({ hands: 5, from: "2026-01-01" });
  });

  it("replaces browser and settings when present", () => {
    const state = loaded({ seq: 0 });
    const settings = { ...state.settings!, theme: "dark" as const };
    const after = reduce(state, msg(event(1, { browser: { status: "identifying", since: null }, settings })));
    expect(after.browser).toEqual({ status: "identifying", since: null });
    expect(after.settings).toEqual(settings);
  });

  it.each([
    ["with a start time", { analysis_building: "2026-01-01T02:00:00.000Z" }, "2026-01-01T02:00:00.000Z"],
    ["without one", {}, null],
  ])("sets the analysis build start on analysis_building %s", (_what, members, expected) => {
    const state = { ...loaded({ seq: 0 }), analysisBuilding: "old" };
    const after = reduce(state, msg(event(1, { event_code: "analysis_building", ...members })));
    expect(after.analysisBuilding).toBe(expected);
  });

  it.each(["job_finished", "analysis_verified", "account_registered", "account_changed", "job_cancelled"])(
    "asks for a snapshot after %s",
    (event_code) => {
      expect(reduce(loaded({ seq: 0 }), msg(event(1, { event_code }))).needsResync).toBe(true);
    },
  );

  it("changes nothing for an event without state members", () => {
    const state = loaded({ seq: 0 });
    expect(applyEvent(state, event(1))).toBe(state);
  });
});

describe("worker exit", () => {
  it.each([
    ["needs_user", "interrupted"],
    ["downloading", "interrupted"],
    ["idle", "interrupted"],
    ["paused", "paused"],
    ["completed", "completed"],
    ["completed_with_issues", "completed_with_issues"],
    ["cancelled", "cancelled"],
    ["failed", "failed"],
  ])("shows a %s job as %s", (state, shown) => {
    const before = { ...loaded({ job: job("j", state) }), analysisBuilding: "2026-01-01T00:00:00.000Z" };
    for (const action of [msg({ type: "worker_exit", code: 1 }), { type: "exited" } as WorkerAction]) {
      const after = reduce(before, action);
      expect(after.connection).toBe("exited");
      expect(after.job?.state).toBe(shown);
      expect(after.analysisBuilding).toBeNull();
    }
  });

  it("no longer says the browser is in use in front of the user", () => {
    const foreground = { reason: "download", since: "2026-01-01T00:00:00.000Z", args: { hands: 1204 } };
    const before = loaded({ browser: { status: "connected", since: null, kind: "safari", foreground } });
    for (const action of [msg({ type: "worker_exit", code: null }), { type: "exited" } as WorkerAction]) {
      const after = reduce(before, action);
      expect(after.browser).toEqual({ status: "connected", since: null, kind: "safari", foreground: null });
    }
  });

  it("interruptJob keeps no job as none", () => {
    expect(interruptJob(null)).toBeNull();
  });
});

describe("tick", () => {
  it.each([
    ["live, quiet for 10 s", "live", true, 10_000, 0, "live"],
    ["live, quiet for more than 10 s", "live", true, 10_001, 0, "unresponsive"],
    ["live, with a recent signal outside the store", "live", true, 10_001, 5_000, "live"],
    ["not loaded", "live", false, 60_000, 0, "live"],
    ["exited", "exited", true, 60_000, 0, "exited"],
    ["connecting", "connecting", true, 60_000, 0, "connecting"],
  ] as const)("%s", (_what, connection, isLoaded, quiet, signalAfter, expected) => {
    const before: WorkerState = { ...initialWorkerState(), connection, loaded: isLoaded, lastHeartbeatAt: T0 };
    const after = reduce(before, { type: "tick", now: T0 + quiet, lastSignalAt: T0 + signalAfter });
    expect(after.connection).toBe(expected);
    if (expected === connection) expect(after).toBe(before);
  });
});

describe("settings", () => {
  it("replaces them, and lays a patch over them only once they are known", () => {
    const fresh = initialWorkerState();
    expect(reduce(fresh, { type: "patch_settings", patch: { theme: "dark" } })).toBe(fresh);
    const state = loaded();
    const patched = reduce(state, { type: "patch_settings", patch: { theme: "dark" } });
    expect(patched.settings).toEqual({ ...state.settings, theme: "dark" });
    const replaced = reduce(patched, { type: "settings", settings: { ...state.settings!, language: "vi" } });
    expect(replaced.settings?.language).toBe("vi");
    expect(replaced.settings?.theme).toBe("system");
  });
});

describe("messages the store does not know", () => {
  it.each([
    ["a response", { type: "response", id: "", ok: true }],
    ["an unknown type", { type: "mystery" }],
    ["no type", {}],
    ["an event without a number", { type: "event", event_code: "x" }],
    ["a number", 42],
    ["null", null],
    ["a list", [1, 2]],
    ["a text", "heartbeat"],
  ])("ignores %s", (_what, m) => {
    const state = loaded();
    expect(reduce(state, msg(m as unknown as WorkerMessage))).toBe(state);
  });
});

describe("upsertAccount", () => {
  it("appends at the end or merges in place", () => {
    const list = [account("a"), account("b")];
    expect(upsertAccount(list, account("c")).map((x) => x.account_id)).toEqual(["a", "b", "c"]);
    expect(upsertAccount(list, { ...account("a"), brand: "GG" }).map((x) => x.brand)).toEqual(["GG", "NATURAL8"]);
    expect(list.map((x) => x.brand)).toEqual(["NATURAL8", "NATURAL8"]);
  });
});
