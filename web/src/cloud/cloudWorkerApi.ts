// Worker methods that prepare and absorb cloud data. They go through the
// transport's request, so a failure is a worker failure and shows no toast.

import { getTransport, partsThatFit } from "../worker";

export type WorkerRequest = <T>(method: string, params: Record<string, unknown>) => Promise<T>;

export interface BackupBatch {
  batch_id: string;
  path: string;
  hands: number;
  [key: string]: unknown;
}

/** The worker's record of an AI-notes request ("sent" is one of its states). */
export interface LocalNotesRequest {
  request_id: string;
  status: string;
  imported_at?: string | null;
  import_error?: string | null;
  [key: string]: unknown;
}

export interface TelemetryEvent {
  event_id: string;
  [key: string]: unknown;
}

export interface BackupStatus {
  accounts: { hands: number; backed_up: number; [key: string]: unknown }[];
  last_backup_at?: string | null;
  inbox?: unknown;
  restoring?: boolean;
  [key: string]: unknown;
}

/** A downloaded backup page and the account it belongs to. */
export interface RestoreFile {
  path: string;
  account_key: string;
}

export interface PreparedNotesRequest {
  request_id: string;
  path: string;
  details: { nickname: string; brand?: string | null; [key: string]: unknown }[];
  [key: string]: unknown;
}

export interface CloudWorkerApi {
  installationId(): Promise<string>;
  record(name: string, props?: Record<string, unknown>): Promise<unknown>;
  report(code: string, detail: unknown): Promise<unknown>;
  takeEvents(max: number): Promise<{ events?: TelemetryEvent[] | null }>;
  ackEvents(ids: string[]): Promise<unknown>;
  prepareBackup(n: number): Promise<{ batches?: BackupBatch[] | null }>;
  ackBackup(batchId: string, results: unknown, account: unknown): Promise<unknown>;
  backupStatus(): Promise<BackupStatus>;
  forgetBackup(): Promise<unknown>;
  /** Hands the pages to the worker, in as many requests as the line limit needs; the last starts the import. */
  restore(files: readonly RestoreFile[]): Promise<unknown>;
  /** Drops the pages of a restore that will not start (those handed over and those left in the inbox). */
  discardRestore(): Promise<unknown>;
  notesPrepare(opponents: unknown[]): Promise<PreparedNotesRequest>;
  notesSent(requestId: string): Promise<unknown>;
  notesDiscard(requestId: string): Promise<unknown>;
  notesImport(files: string[], requestId: string): Promise<{ imported?: number | null; queued?: number | null }>;
  notesRequests(): Promise<{ requests?: LocalNotesRequest[] | null; in_dir: string }>;
}

const transportRequest: WorkerRequest = (method, params) => getTransport().request(method, params);

export function createCloudWorkerApi(request: WorkerRequest = transportRequest): CloudWorkerApi {
  // The installation id is asked once for the page's life; a failure is
  // forgotten so that the next caller asks again.
  let identity: Promise<string> | null = null;
  return {
    installationId() {
      if (identity === null) {
        const asked = request<{ installation_id: string }>("cloud.identity", {}).then((r) => r.installation_id);
        identity = asked;
        asked.catch(() => {
          if (identity === asked) identity = null;
        });
      }
      return identity;
    },
    record: (name, props = {}) => request("telemetry.record", { name, props }),
    report: (code, detail) => request("telemetry.report", { code, detail }),
    takeEvents: (max) => request("telemetry.take", { max }),
    ackEvents: (ids) => request("telemetry.ack", { event_ids: ids }),
    prepareBackup: (n) => request("backup.prepare", { max_batches: n }),
    ackBackup: (batchId, results, account) => request("backup.ack", { batch_id: batchId, results, account }),
    backupStatus: () => request("backup.status", {}),
    forgetBackup: () => request("backup.forget", {}),
    async restore(files) {
      const parts = partsThatFit(files, (part) => ({ files: part, more: true }));
      if (parts.length === 0) return request("backup.restore", { files: [] });
      for (const part of parts.slice(0, -1)) await request("backup.restore", { files: part, more: true });
      return request("backup.restore", { files: parts[parts.length - 1] });
    },
    discardRestore: () => request("backup.restore_discard", {}),
    notesPrepare: (opponents) => request("notes.request_prepare", { opponents }),
    notesSent: (requestId) => request("notes.request_sent", { request_id: requestId }),
    notesDiscard: (requestId) => request("notes.request_discard", { request_id: requestId }),
    notesImport: (files, requestId) => request("notes.request_import", { files, request_id: requestId }),
    notesRequests: () => request("notes.requests", {}),
  };
}

/** The page's cloud worker methods. */
export const cloudWorkerApi: CloudWorkerApi = createCloudWorkerApi();
