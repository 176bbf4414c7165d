// The cloud commands of the native side, one operation each. Outside the
// desktop shell every operation fails at once with "NO_SHELL"; inside, a
// failure is the command's cloud error as a page-side record.

import { isInShell } from "../shell/presence";
import { NO_SHELL, SIGN_IN_CODES, UNKNOWN, toCloudError, type CloudFailure } from "./errors";
import { readNotesRequests } from "./serviceData";
import { cloudWorkerApi, type CloudWorkerApi } from "./cloudWorkerApi";

export type CommandInvoker = <T>(cmd: string, args: Record<string, unknown>) => Promise<T>;

export interface CloudStatusAnswer {
  signed_in: boolean;
  email?: string | null;
  keychain_ok?: boolean;
  [key: string]: unknown;
}

export interface CloudMeAnswer {
  user?: { email?: string | null; [key: string]: unknown } | null;
  [key: string]: unknown;
}

export interface SendEventsAnswer {
  results?: { event_id?: unknown; [key: string]: unknown }[] | null;
  [key: string]: unknown;
}

export interface UploadAnswer {
  results?: unknown;
  account?: unknown;
  [key: string]: unknown;
}

export interface BackupManifestAnswer {
  accounts?: { account_key: string; [key: string]: unknown }[];
  quota_bytes?: number;
  total_bytes?: number;
  [key: string]: unknown;
}

export interface BackupDownloadAnswer {
  path: string;
  hands?: number;
  /** The cursor of the account's next page as the service gave it: any JSON value, none after the last page. */
  next_cursor?: unknown;
  [key: string]: unknown;
}

export interface NotesRequestOpponent {
  nickname: string;
  status: string;
  [key: string]: unknown;
}

/** An AI-notes request as the service lists it. */
export interface NotesRequest {
  request_id: string;
  status: "queued" | "in_progress" | "done" | "failed" | "cancelled" | (string & {});
  opponents?: NotesRequestOpponent[] | null;
  created_at?: string | null;
  updated_at?: string | null;
  reason?: string | null;
  [key: string]: unknown;
}

export interface CloudApi {
  signIn(id: string): Promise<unknown>;
  cancelSignIn(): Promise<unknown>;
  signOut(id: string): Promise<unknown>;
  status(id: string): Promise<CloudStatusAnswer>;
  me(id: string): Promise<CloudMeAnswer>;
  ping(id: string, build: string, locale: string): Promise<unknown>;
  sendEvents(id: string, events: unknown[]): Promise<SendEventsAnswer>;
  upload(id: string, path: string): Promise<UploadAnswer>;
  manifest(id: string): Promise<BackupManifestAnswer>;
  download(id: string, accountKey: string, cursor: string | null, dest: string): Promise<BackupDownloadAnswer>;
  deleteBackup(id: string): Promise<{ deleted_hands?: number; [key: string]: unknown }>;
  notesRequest(id: string, path: string): Promise<unknown>;
  /** The service's requests; any of a shape the page cannot read are left out and reported. */
  notesRequests(id: string): Promise<{ requests: NotesRequest[] }>;
  notesDownload(id: string, requestId: string, dest: string): Promise<{ path: string; [key: string]: unknown }>;
  notesCancel(id: string, requestId: string): Promise<unknown>;
  /**
   * Calls `listener` whenever a command fails with a code of `SIGN_IN_CODES`:
   * the native session may have ended, so what shows it is read again.
   * Returns the unsubscribe function.
   */
  onSignInNeeded(listener: () => void): () => void;
}

/** A native failure as a page-side record; a bare text keeps its words as `message`. */
function commandFailure(failure: unknown): CloudFailure {
  if (typeof failure === "string") return { code: UNKNOWN, message: failure };
  return toCloudError(failure);
}

// The core binding module is loaded on the first command.
const shellInvoke: CommandInvoker = async (cmd, args) => (await import("../bindings/core")).invoke(cmd, args);

/** Told what was left out of an answer: the command and a line per record. */
export type BadDataReporter = (command: string, skipped: string[]) => void;

export interface CloudApiOptions {
  invoke?: CommandInvoker;
  inShell?: () => boolean;
  onBadData?: BadDataReporter;
}

export function createCloudApi({
  invoke = shellInvoke,
  inShell = isInShell,
  onBadData = () => {},
}: CloudApiOptions = {}): CloudApi {
  const signInListeners = new Set<() => void>();
  async function run<T>(cmd: string, args: Record<string, unknown>): Promise<T> {
    if (!inShell()) throw { code: NO_SHELL } satisfies CloudFailure;
    try {
      return await invoke<T>(cmd, args);
    } catch (failure) {
      const record = commandFailure(failure);
      if (SIGN_IN_CODES.has(record.code)) for (const listener of [...signInListeners]) listener();
      throw record;
    }
  }
  return {
    signIn: (installationId) => run("cloud_sign_in", { installationId }),
    cancelSignIn: () => run("cloud_sign_in_cancel", {}),
    signOut: (installationId) => run("cloud_sign_out", { installationId }),
    status: (installationId) => run("cloud_status", { installationId }),
    me: (installationId) => run("cloud_me", { installationId }),
    ping: (installationId, appBuild, locale) => run("cloud_ping", { installationId, appBuild, locale }),
    sendEvents: (installationId, events) => run("cloud_send_events", { installationId, events }),
    upload: (installationId, path) => run("cloud_backup_upload", { installationId, path }),
    manifest: (installationId) => run("cloud_backup_manifest", { installationId }),
    download: (installationId, accountKey, cursor, dest) =>
      run("cloud_backup_download", { installationId, accountKey, cursor, dest }),
    deleteBackup: (installationId) => run("cloud_backup_delete", { installationId }),
    notesRequest: (installationId, path) => run("cloud_notes_request", { installationId, path }),
    async notesRequests(installationId) {
      const { records, skipped } = readNotesRequests(await run("cloud_notes_requests", { installationId }));
      if (skipped.length > 0) onBadData("cloud_notes_requests", skipped);
      return { requests: records };
    },
    notesDownload: (installationId, requestId, dest) =>
      run("cloud_notes_download", { installationId, requestId, dest }),
    notesCancel: (installationId, requestId) => run("cloud_notes_cancel", { installationId, requestId }),
    onSignInNeeded(listener) {
      signInListeners.add(listener);
      return () => {
        signInListeners.delete(listener);
      };
    },
  };
}

/** Reports records of the service that the page left out with the worker's problem reports. */
export function badDataReporter(workerApi: Pick<CloudWorkerApi, "report">): BadDataReporter {
  return (command, skipped) => {
    const detail = `${command}: ${skipped.length} records left out\n${skipped.join("\n")}`.slice(0, 3000);
    workerApi.report("CLOUD_BAD_DATA", detail).catch(() => undefined);
  };
}

/** The page's cloud commands. */
export const cloudApi: CloudApi = createCloudApi({ onBadData: badDataReporter(cloudWorkerApi) });
