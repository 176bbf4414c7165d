// The page's copy of the worker's state, kept in step through snapshots,
// numbered events and heartbeats. `workerReducer` is the only way it changes;
// an action that changes nothing returns the same record.

import { ACTIVITY_MAX, FINISHED_JOB_STATES, RESYNC_EVENT_CODES, UNRESPONSIVE_AFTER_MS } from "./constants";
import { isObject } from "../lib/json";
import type {
  AccountRecord,
  BrowserState,
  CollectJob,
  WorkerAction,
  WorkerEvent,
  WorkerHeartbeat,
  WorkerMessage,
  WorkerSnapshot,
  WorkerState,
} from "./types";

export function initialWorkerState(): WorkerState {
  return {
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
  };
}

function arrayOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

function objectOrNull<T>(value: unknown): T | null {
  return isObject(value) ? (value as T) : null;
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

/** A job that was neither finished nor paused when the worker ended is interrupted. */
export function interruptJob(job: CollectJob | null): CollectJob | null {
  if (job === null) return null;
  if (FINISHED_JOB_STATES.includes(job.state) || job.state === "paused") return job;
  return { ...job, state: "interrupted" };
}

/**
 * Merges `account` into `accounts`: an entry with the same `account_id` gets
 * the account's members laid over its own, else the account is appended.
 */
export function upsertAccount(accounts: AccountRecord[], account: AccountRecord): AccountRecord[] {
  const index = accounts.findIndex((entry) => entry.account_id === account.account_id);
  if (index < 0) return [...accounts, account];
  const merged = accounts.slice();
  merged[index] = { ...accounts[index], ...account };
  return merged;
}

function applySnapshot(state: WorkerState, snap: WorkerSnapshot, now: number): WorkerState {
  const initial = initialWorkerState();
  return {
    ...state,
    connection: "live",
    loaded: true,
    seq: typeof snap.seq === "number" ? snap.seq : 0,
    needsResync: false,
    lastHeartbeatAt: now,
    fake: snap.fake === true,
    dataRoot: typeof snap.data_root === "string" ? snap.data_root : "",
    settings: objectOrNull(snap.settings),
    browser: objectOrNull<BrowserState>(snap.browser) ?? initial.browser,
    account: objectOrNull(snap.account),
    accounts: arrayOf(snap.accounts),
    job: objectOrNull(snap.job),
    resumable: arrayOf(snap.resumable),
    activity: arrayOf<WorkerEvent>(snap.activity).filter((entry) => isObject(entry) && entry.activity === true),
    analysis: objectOrNull(snap.analysis),
    diskFreeBytes: typeof snap.disk_free_bytes === "number" ? snap.disk_free_bytes : 0,
    appOutdated: objectOrNull(snap.app_outdated),
    chrome: objectOrNull(snap.chrome),
    platform: typeof snap.platform === "string" ? snap.platform : "darwin",
    analysisBuilding: textOrNull(snap.analysis_building),
  };
}

/**
 * The worker has ended: whatever it was doing in front of the user in the
 * browser ended with it, so the browser is no longer said to be in use.
 */
function applyExit(state: WorkerState): WorkerState {
  const browser = state.browser.foreground == null ? state.browser : { ...state.browser, foreground: null };
  return {
    ...state,
    connection: "exited",
    analysisBuilding: null,
    job: interruptJob(state.job),
    browser,
  };
}

function applyHeartbeat(state: WorkerState, beat: WorkerHeartbeat, now: number): WorkerState {
  const behind = state.loaded && typeof beat.last_seq === "number" && beat.last_seq > state.seq;
  const wanted = state.needsResync || behind || state.connection === "exited";
  if (state.connection === "live" && wanted === state.needsResync) return state;
  return { ...state, connection: "live", lastHeartbeatAt: now, needsResync: wanted };
}

/** Applies the state members of an event that follows the store's `seq` directly. */
export function applyEvent(state: WorkerState, ev: WorkerEvent): WorkerState {
  let next = state;

  if (ev.job !== undefined) {
    const job = objectOrNull<CollectJob>(ev.job);
    const jobId = job?.job_id;
    const sameJob = state.job?.job_id === jobId;
    next = {
      ...next,
      job,
      activity: sameJob ? next.activity : [],
      resumable: jobId === undefined ? next.resumable : next.resumable.filter((entry) => entry.job_id !== jobId),
    };
  }

  if (ev.activity === true && (ev.job_id == null || ev.job_id === next.job?.job_id)) {
    const activity = [...next.activity, ev];
    next = { ...next, activity: activity.length > ACTIVITY_MAX ? activity.slice(-ACTIVITY_MAX) : activity };
  }

  if (ev.browser !== undefined && isObject(ev.browser)) {
    next = { ...next, browser: ev.browser };
  }

  if (ev.account !== undefined) {
    const account = objectOrNull<AccountRecord>(ev.account);
    if (account === null) {
      next = { ...next, account: null };
    } else {
      const accounts = upsertAccount(next.accounts, account).map((entry) => ({
        ...entry,
        active: entry.account_id === account.account_id,
      }));
      next = { ...next, account, accounts };
    }
  }

  if (ev.settings !== undefined && isObject(ev.settings)) {
    next = { ...next, settings: ev.settings };
  }

  if (ev.event_code === "analysis_building") {
    next = { ...next, analysisBuilding: textOrNull(ev.analysis_building) };
  }

  if (RESYNC_EVENT_CODES.includes(ev.event_code)) {
    next = { ...next, needsResync: true };
  }

  return next;
}

function applyWorkerEvent(state: WorkerState, ev: WorkerEvent, now: number): WorkerState {
  if (!state.loaded || typeof ev.seq !== "number" || !(ev.seq > state.seq)) return state;
  if (ev.seq === state.seq + 1) {
    const next: WorkerState = {
      ...state,
      seq: ev.seq,
      lastHeartbeatAt: now,
      connection: "live",
      lastEvent: ev,
    };
    return applyEvent(next, ev);
  }
  // A gap: events were lost; only a snapshot can bring the store back in step.
  return state.needsResync ? state : { ...state, needsResync: true };
}

/** Applies one message of the worker (or the page's own exit message). */
export function applyWorkerMessage(state: WorkerState, msg: WorkerMessage, now: number): WorkerState {
  if (typeof msg !== "object" || msg === null) return state;
  switch (msg.type) {
    case "worker_exit":
      return applyExit(state);
    case "heartbeat":
      return applyHeartbeat(state, msg, now);
    case "event":
      return applyWorkerEvent(state, msg, now);
    default:
      return state;
  }
}

export function workerReducer(state: WorkerState, action: WorkerAction): WorkerState {
  switch (action.type) {
    case "snapshot":
      return isObject(action.snap) ? applySnapshot(state, action.snap, action.now) : state;
    case "settings":
      return { ...state, settings: action.settings };
    case "patch_settings":
      return state.settings === null ? state : { ...state, settings: { ...state.settings, ...action.patch } };
    case "exited":
      return applyExit(state);
    case "tick": {
      if (state.connection !== "live" || !state.loaded) return state;
      const lastSign = Math.max(state.lastHeartbeatAt, action.lastSignalAt);
      return action.now - lastSign > UNRESPONSIVE_AFTER_MS ? { ...state, connection: "unresponsive" } : state;
    }
    case "message":
      return applyWorkerMessage(state, action.msg, action.now);
    default:
      return state;
  }
}
