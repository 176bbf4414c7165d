import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CloudSync } from "./CloudSync";
import {
  BACKUP_RETRY_MS,
  FLUSH_INTERVAL_MS,
  ME_INTERVAL_MS,
  ME_RETRY_MS,
  PING_INTERVAL_MS,
  RATE_LIMIT_WAIT_MS,
} from "./constants";
import { cloudFailure, fakeCloud, settle } from "./testing/fakeCloud";

const START = Date.UTC(2026, 11, 1);

function setup({ telemetry = false } = {}) {
  const cloud = fakeCloud();
  const settings = { telemetry, locale: "vi" };
  const { api, workerApi } = cloud;
  const sync = new CloudSync({
    now: Date.now,
    installationId: () => workerApi.installationId(),
    telemetryOn: () => settings.telemetry,
    appBuild: "20261201001",
    locale: () => settings.locale,
    me: (id) => api.me(id),
    ping: (id, build, locale) => api.ping(id, build, locale),
    takeEvents: (max) => workerApi.takeEvents(max),
    sendEvents: (id, events) => api.sendEvents(id, events),
    ackEvents: (ids) => workerApi.ackEvents(ids),
    prepareBackup: (n) => workerApi.prepareBackup(n),
    upload: (id, path) => api.upload(id, path),
    ackBackup: (batchId, results, account) => workerApi.ackBackup(batchId, results, account),
  });
  return { ...cloud, sync, settings };
}

/** A worker that hands out `total` batches of 5 hands, as many as asked at a time (or endless). */
function batchesOf(total: number) {
  let made = 0;
  return (args: Record<string, unknown>) => {
    const batches = [];
    while (batches.length < Number(args.max_batches) && made < total) {
      made += 1;
      batches.push({ batch_id: `b${made}`, path: `/cloud/b${made}.gz`, hands: 5 });
    }
    return { batches };
  };
}

describe("CloudSync", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: START });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("signed out with usage statistics off: the first tick asks the account and runs one backup, never ping or flush", async () => {
    const { sync, shell, worker } = setup();
    shell.handlers.cloud_me = () => {
      throw cloudFailure("SIGNED_OUT", 401);
    };
    await sync.tick();
    expect(shell.count("cloud_me")).toBe(1);
    expect(worker.count("backup.prepare")).toBe(1);
    vi.setSystemTime(START + PING_INTERVAL_MS * 2);
    await sync.tick();
    expect(shell.count("cloud_ping") + worker.count("telemetry.take")).toBe(0);
    expect(sync.getStatus().meError).toEqual(cloudFailure("SIGNED_OUT", 401));
  });

  it("refreshes the account a day after a success and half an hour after a failure", async () => {
    const { sync, shell } = setup();
    let fail = false;
    shell.handlers.cloud_me = () => {
      if (fail) throw cloudFailure("OFFLINE");
      return { user: { email: "a@b.c" } };
    };
    await sync.tick();
    expect(sync.getStatus()).toMatchObject({ me: { user: { email: "a@b.c" } }, meAt: START, meError: null });
    vi.setSystemTime(START + ME_INTERVAL_MS - 1);
    await sync.tick();
    expect(shell.count("cloud_me")).toBe(1);
    fail = true;
    vi.setSystemTime(START + ME_INTERVAL_MS);
    await sync.tick();
    expect(shell.count("cloud_me")).toBe(2);
    expect(sync.getStatus().me).toEqual({ user: { email: "a@b.c" } });
    vi.setSystemTime(START + ME_INTERVAL_MS + ME_RETRY_MS);
    await sync.tick();
    expect(shell.count("cloud_me")).toBe(3);
    sync.requestMe();
    await sync.tick();
    expect(shell.count("cloud_me")).toBe(4);
  });

  it("pings every 6 h and flushes every 60 s only while usage statistics are on", async () => {
    const { sync, shell, worker, settings } = setup();
    await sync.tick();
    settings.telemetry = true;
    await sync.tick();
    expect(shell.named("cloud_ping").map((c) => c.args)).toEqual([
      { installationId: "inst-1", appBuild: "20261201001", locale: "vi" },
    ]);
    expect(worker.named("telemetry.take").map((c) => c.args)).toEqual([{ max: 100 }]);
    vi.setSystemTime(START + FLUSH_INTERVAL_MS);
    await sync.tick();
    expect([shell.count("cloud_ping"), worker.count("telemetry.take")]).toEqual([1, 2]);
    settings.telemetry = false;
    vi.setSystemTime(START + PING_INTERVAL_MS);
    await sync.tick();
    expect([shell.count("cloud_ping"), worker.count("telemetry.take")]).toEqual([1, 2]);
    settings.telemetry = true;
    await sync.tick();
    expect([shell.count("cloud_ping"), worker.count("telemetry.take")]).toEqual([2, 3]);
  });

  it("keeps a ping failure in the status and clears it on the next success", async () => {
    const { sync, shell } = setup({ telemetry: true });
    shell.handlers.cloud_ping = () => {
      throw cloudFailure("OFFLINE");
    };
    await sync.tick();
    expect(sync.getStatus().pingError).toEqual(cloudFailure("OFFLINE"));
    delete shell.handlers.cloud_ping;
    vi.setSystemTime(START + PING_INTERVAL_MS);
    await sync.tick();
    expect(sync.getStatus().pingError).toBeNull();
  });

  it("acknowledges only the events the service listed, and nothing when none were taken or sending failed", async () => {
    const { sync, shell, worker } = setup({ telemetry: true });
    worker.handlers["telemetry.take"] = () => ({
      events: [{ event_id: "e1" }, { event_id: "e2" }, { event_id: "e3" }],
    });
    shell.handlers.cloud_send_events = () => ({ results: [{ event_id: "e1" }, { event_id: "e3" }, {}] });
    await sync.tick();
    expect(worker.named("telemetry.ack").map((c) => c.args)).toEqual([{ event_ids: ["e1", "e3"] }]);

    shell.handlers.cloud_send_events = () => {
      throw cloudFailure("OFFLINE");
    };
    vi.setSystemTime(START + FLUSH_INTERVAL_MS);
    await sync.tick();
    worker.handlers["telemetry.take"] = () => ({ events: [] });
    vi.setSystemTime(START + 2 * FLUSH_INTERVAL_MS);
    await sync.tick();
    expect(worker.count("telemetry.ack")).toBe(1);
    expect(shell.count("cloud_send_events")).toBe(2);
  });

  it("uploads up to ten batches per prepare, acknowledges each with the answer and counts the hands", async () => {
    const { sync, shell, worker } = setup();
    worker.handlers["backup.prepare"] = batchesOf(12);
    shell.handlers.cloud_backup_upload = (args) => ({ results: [args.path], account: { key: "k" }, other: 1 });
    await sync.tick();
    expect(worker.named("backup.prepare").map((c) => c.args)).toEqual([
      { max_batches: 10 },
      { max_batches: 10 },
      { max_batches: 10 },
    ]);
    expect(shell.named("cloud_backup_upload")[0].args).toEqual({ installationId: "inst-1", path: "/cloud/b1.gz" });
    expect(worker.named("backup.ack")[11].args).toEqual({
      batch_id: "b12",
      results: ["/cloud/b12.gz"],
      account: { key: "k" },
    });
    expect(sync.getStatus()).toMatchObject({
      backupRunning: false,
      backupAt: START,
      backupSent: 60,
      backupError: null,
    });
  });

  it("ends a run after thirty rounds as a success even while the worker has batches", async () => {
    const { sync, worker } = setup();
    worker.handlers["backup.prepare"] = batchesOf(Number.POSITIVE_INFINITY);
    expect(await sync.backupNow()).toBe(true);
    expect(worker.count("backup.prepare")).toBe(30);
    expect(worker.count("backup.ack")).toBe(300);
  });

  it("after a success runs again only when asked, after a failure an hour later", async () => {
    const { sync, shell, worker } = setup();
    await sync.tick();
    vi.setSystemTime(START + 10 * BACKUP_RETRY_MS);
    await sync.tick();
    expect(worker.count("backup.prepare")).toBe(1);

    sync.requestBackup();
    worker.handlers["backup.prepare"] = batchesOf(1);
    shell.handlers.cloud_backup_upload = () => {
      throw cloudFailure("SIGNED_OUT", 401);
    };
    await sync.tick();
    expect(worker.count("backup.prepare")).toBe(2);
    expect(sync.getStatus()).toMatchObject({ backupRunning: false, backupError: cloudFailure("SIGNED_OUT", 401) });

    const failedAt = Date.now();
    vi.setSystemTime(failedAt + BACKUP_RETRY_MS - 1);
    await sync.tick();
    expect(worker.count("backup.prepare")).toBe(2);
    vi.setSystemTime(failedAt + BACKUP_RETRY_MS);
    await sync.tick();
    expect(worker.count("backup.prepare")).toBe(3);
  });

  it("asks the installation id again after it failed, and a failing id fails the backup run", async () => {
    const { sync, worker } = setup();
    worker.handlers["cloud.identity"] = () => {
      throw cloudFailure("INTERNAL");
    };
    await sync.tick();
    expect(sync.getStatus().backupError).toEqual(cloudFailure("INTERNAL"));
    expect(worker.count("backup.prepare")).toBe(0);
    worker.handlers["cloud.identity"] = () => ({ installation_id: "inst-2" });
    sync.requestMe();
    await sync.tick();
    expect(sync.getStatus().meError).toBeNull();
    expect(worker.count("cloud.identity")).toBe(2);
  });

  it("never runs a task twice at once: backupNow answers false and ticks skip it while a run is in progress", async () => {
    const { sync, shell, worker } = setup();
    let release = () => {};
    worker.handlers["backup.prepare"] = batchesOf(1);
    shell.handlers.cloud_backup_upload = () => new Promise((resolve) => (release = () => resolve({ results: [] })));
    const first = sync.backupNow();
    await settle();
    expect(sync.getStatus().backupRunning).toBe(true);
    expect(await sync.backupNow()).toBe(false);
    sync.requestBackup();
    const tick = sync.tick();
    await settle();
    expect(shell.count("cloud_backup_upload")).toBe(1);
    release();
    expect(await first).toBe(true);
    await tick;
    // asked for while the run was going: due again
    await sync.tick();
    expect(worker.count("backup.prepare")).toBe(3);
  });

  it("retries a rate-limited upload 65 s later and starts no attempt once stopped", async () => {
    const { sync, shell, worker } = setup();
    worker.handlers["backup.prepare"] = batchesOf(1);
    shell.handlers.cloud_backup_upload = () => {
      throw cloudFailure("RATE_LIMITED", 429, true);
    };
    const run = sync.backupNow();
    await settle();
    expect(shell.count("cloud_backup_upload")).toBe(1);
    await vi.advanceTimersByTimeAsync(RATE_LIMIT_WAIT_MS);
    expect(shell.count("cloud_backup_upload")).toBe(2);
    sync.stop();
    await vi.advanceTimersByTimeAsync(RATE_LIMIT_WAIT_MS);
    expect(await run).toBe(false);
    expect(shell.count("cloud_backup_upload")).toBe(3);
    await sync.tick();
    expect(shell.count("cloud_me")).toBe(0);
  });

  it("publishes whole new status records to subscribers until they leave", async () => {
    const { sync, worker } = setup();
    worker.handlers["backup.prepare"] = batchesOf(1);
    const seen: unknown[] = [];
    const leave = sync.subscribe((status) => seen.push(status));
    await sync.backupNow();
    expect(seen.length).toBeGreaterThan(1);
    expect(new Set(seen).size).toBe(seen.length);
    expect(seen.at(-1)).toBe(sync.getStatus());
    leave();
    const count = seen.length;
    await sync.backupNow();
    expect(seen.length).toBe(count);
  });
});
