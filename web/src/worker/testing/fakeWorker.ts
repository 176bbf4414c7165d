// Worker fixtures for tests: the one snapshot record the tests build on, an
// account, and a worker transport that answers `app.snapshot` from a record
// the test controls, records every request and delivers events on demand.

import type { WorkerListener, WorkerTransport } from "../transport";
import type { AccountRecord, JsonObject, SettingsRecord, WorkerEvent, WorkerMessage, WorkerSnapshot } from "../types";

export function account(id: string, nickname: string, hands: number, active = false): AccountRecord {
  return { account_id: id, nickname, brand: "NATURAL8", active, coverage: { hands } };
}

/** Settings of an onboarded English user in UTC, with notifications on and usage statistics off. */
export function settingsFixture(fields: Partial<SettingsRecord> = {}): SettingsRecord {
  return {
    language: "en",
    theme: "system",
    timezone: "UTC",
    browser: "auto",
    close_action: "pause_quit",
    analysis_policy: "all",
    notify: true,
    telemetry: false,
    onboarded: true,
    ...fields,
  };
}

/** A snapshot of a worker with no accounts, no job and no analysis; `fields` replace members. */
export function snapshot(fields: Partial<WorkerSnapshot> = {}): WorkerSnapshot {
  return {
    seq: 0,
    fake: true,
    data_root: "/data",
    settings: settingsFixture(),
    browser: { status: "closed", since: null, kind: "safari" },
    account: null,
    accounts: [],
    job: null,
    resumable: [],
    activity: [],
    analysis: null,
    disk_free_bytes: 1e10,
    ...fields,
  };
}

export class FakeWorker implements WorkerTransport {
  readonly requests: Array<{ method: string; params: JsonObject }> = [];
  readonly #listeners = new Set<WorkerListener>();
  snap: WorkerSnapshot;
  seq = 0;
  /** While true, `app.snapshot` never answers. */
  holdSnapshots = false;

  constructor(snap: WorkerSnapshot = snapshot()) {
    this.snap = snap;
  }

  async request<T>(method: string, params: JsonObject = {}): Promise<T> {
    this.requests.push({ method, params });
    if (method === "app.snapshot" && this.holdSnapshots) return new Promise<T>(() => {});
    if (method === "app.snapshot") {
      // Like a worker, answer with the state and event number of the moment of the answer.
      await Promise.resolve();
      return structuredClone({ ...this.snap, seq: this.seq }) as T;
    }
    return null as T;
  }

  subscribe(listener: WorkerListener): () => void {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  }

  async restart(): Promise<void> {}

  async alive(): Promise<boolean> {
    return true;
  }

  /** Delivers the next numbered event with the given members. */
  event(fields: Partial<WorkerEvent>): void {
    this.seq += 1;
    this.deliver({
      type: "event",
      seq: this.seq,
      event_code: "changed",
      message_key: null,
      message_args: {},
      ts: "2026-01-05T10:00:00.000Z",
      severity: "info",
      ...fields,
    } as WorkerEvent);
  }

  deliver(msg: WorkerMessage): void {
    for (const listener of [...this.#listeners]) listener(msg);
  }

  reports(): JsonObject[] {
    return this.requests.filter((r) => r.method === "telemetry.report").map((r) => r.params);
  }
}
