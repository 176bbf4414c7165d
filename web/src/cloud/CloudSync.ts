// The account engine: account refresh, pings, usage events and automatic
// backup, each a task with its own due time, started by the shared tick.

import type { CloudMeAnswer, SendEventsAnswer, UploadAnswer } from "./cloudApi";
import type { BackupBatch, TelemetryEvent } from "./cloudWorkerApi";
import { BACKUP_BATCHES, BACKUP_ROUNDS_MAX, EVENTS_PER_FLUSH, FLUSH_INTERVAL_MS, PING_INTERVAL_MS } from "./constants";
import { toCloudError, type CloudFailure } from "./errors";
import { timerSleep, withRateLimitRetry, type Sleep } from "./retry";
import { NEVER, backupDueAfterFailure, nextMeDue, tasksToStart, type CloudTask } from "./schedule";
import { SyncEngine } from "./SyncEngine";

export interface CloudSyncStatus {
  me: CloudMeAnswer | null;
  meAt: number | null;
  meError: CloudFailure | null;
  pingError: CloudFailure | null;
  backupRunning: boolean;
  /** End of the last successful backup run. */
  backupAt: number | null;
  backupError: CloudFailure | null;
  /** Hands uploaded in the current or last run. */
  backupSent: number;
}

export const INITIAL_CLOUD_SYNC_STATUS: CloudSyncStatus = Object.freeze({
  me: null,
  meAt: null,
  meError: null,
  pingError: null,
  backupRunning: false,
  backupAt: null,
  backupError: null,
  backupSent: 0,
});

export interface CloudSyncDeps {
  now: () => number;
  installationId: () => Promise<string>;
  telemetryOn: () => boolean;
  /** The build number and locale sent with each ping. */
  appBuild: string;
  locale: () => string;
  me: (id: string) => Promise<CloudMeAnswer>;
  ping: (id: string, build: string, locale: string) => Promise<unknown>;
  takeEvents: (max: number) => Promise<{ events?: TelemetryEvent[] | null }>;
  sendEvents: (id: string, events: TelemetryEvent[]) => Promise<SendEventsAnswer>;
  ackEvents: (ids: string[]) => Promise<unknown>;
  prepareBackup: (n: number) => Promise<{ batches?: BackupBatch[] | null }>;
  upload: (id: string, path: string) => Promise<UploadAnswer>;
  ackBackup: (batchId: string, results: unknown, account: unknown) => Promise<unknown>;
  /** The wait before a rate-limited upload is tried again. */
  sleep?: Sleep;
}

export class CloudSync extends SyncEngine<CloudSyncStatus, CloudTask> {
  readonly #deps: CloudSyncDeps;
  readonly #sleep: Sleep;
  // Every task is due when the engine is made.
  readonly #due: Record<CloudTask, number> = { me: 0, ping: 0, flush: 0, backup: 0 };

  constructor(deps: CloudSyncDeps) {
    super(INITIAL_CLOUD_SYNC_STATUS);
    this.#deps = deps;
    this.#sleep = deps.sleep ?? timerSleep;
  }

  /** Makes a backup run due now. */
  requestBackup(): void {
    this.#due.backup = this.#deps.now();
  }

  /** Makes the account refresh due now. */
  requestMe(): void {
    this.#due.me = this.#deps.now();
  }

  /** Starts every due task that is not running; resolves when they have all ended. */
  async tick(): Promise<void> {
    if (this.stopped) return;
    const started = tasksToStart(this.#deps.now(), this.#due, this.running, this.#deps.telemetryOn()).map((task) =>
      this.runTask(task, () => this.#task(task)),
    );
    await Promise.all(started);
  }

  /** A backup run now; false at once while one is in progress, else whether it succeeded. */
  async backupNow(): Promise<boolean> {
    if (this.running.has("backup")) return false;
    return this.runTask("backup", () => this.#backup());
  }

  async #task(task: CloudTask): Promise<void> {
    switch (task) {
      case "me":
        return this.#me();
      case "ping":
        return this.#ping();
      case "flush":
        return this.#flush();
      case "backup":
        await this.#backup();
        return;
    }
  }

  async #me(): Promise<void> {
    try {
      const answer = await this.#deps.me(await this.#deps.installationId());
      const now = this.#deps.now();
      this.#due.me = nextMeDue(now, true);
      this.update({ me: answer, meAt: now, meError: null });
    } catch (failure) {
      this.#due.me = nextMeDue(this.#deps.now(), false);
      this.update({ meError: toCloudError(failure) });
    }
  }

  async #ping(): Promise<void> {
    this.#due.ping = this.#deps.now() + PING_INTERVAL_MS;
    try {
      await this.#deps.ping(await this.#deps.installationId(), this.#deps.appBuild, this.#deps.locale());
      this.update({ pingError: null });
    } catch (failure) {
      this.update({ pingError: toCloudError(failure) });
    }
  }

  // Usage events are best effort: every failure leaves them with the worker.
  async #flush(): Promise<void> {
    this.#due.flush = this.#deps.now() + FLUSH_INTERVAL_MS;
    try {
      const events = (await this.#deps.takeEvents(EVENTS_PER_FLUSH))?.events ?? [];
      if (events.length === 0) return;
      const answer = await this.#deps.sendEvents(await this.#deps.installationId(), events);
      const ids = (answer?.results ?? [])
        .map((result) => result.event_id)
        .filter((id): id is string => typeof id === "string");
      if (ids.length > 0) await this.#deps.ackEvents(ids);
    } catch {
      // the events stay with the worker for the next flush
    }
  }

  async #backup(): Promise<boolean> {
    this.#due.backup = NEVER;
    this.update({ backupRunning: true, backupError: null, backupSent: 0 });
    try {
      const id = await this.#deps.installationId();
      let sent = 0;
      for (let round = 0; round < BACKUP_ROUNDS_MAX && !this.stopped; round += 1) {
        const batches = (await this.#deps.prepareBackup(BACKUP_BATCHES))?.batches ?? [];
        if (batches.length === 0) break;
        for (const batch of batches) {
          if (this.stopped) break;
          const answer = await withRateLimitRetry(
            () => this.#deps.upload(id, batch.path),
            this.#sleep,
            () => this.stopped,
          );
          await this.#deps.ackBackup(batch.batch_id, answer?.results, answer?.account);
          sent += Number.isFinite(batch.hands) ? batch.hands : 0;
          this.update({ backupSent: sent });
        }
      }
      this.update({ backupRunning: false, backupAt: this.#deps.now() });
      return true;
    } catch (failure) {
      this.#due.backup = backupDueAfterFailure(this.#due.backup, this.#deps.now());
      this.update({ backupRunning: false, backupError: toCloudError(failure) });
      return false;
    }
  }
}
