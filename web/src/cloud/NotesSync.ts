// The AI-notes engine: polls the service's requests and brings the notes of
// finished ones into the worker.

import type { NotesRequest } from "./cloudApi";
import type { LocalNotesRequest } from "./cloudWorkerApi";
import { toCloudError, type CloudFailure } from "./errors";
import { nextPollAfterFailure, nextPollAfterSuccess, notesToImport } from "./schedule";
import { SyncEngine } from "./SyncEngine";

export interface NotesSyncStatus {
  requests: NotesRequest[];
  local: LocalNotesRequest[];
  error: CloudFailure | null;
  /** Time of the last poll, success or failure. */
  at: number | null;
  /** Notes imported or queued by the worker since the engine started. */
  imported: number;
  /** Requests whose notes could not be brought in at the last poll: request id -> failure code. */
  failed: Readonly<Record<string, string>>;
}

export const INITIAL_NOTES_SYNC_STATUS: NotesSyncStatus = Object.freeze({
  requests: [],
  local: [],
  error: null,
  at: null,
  imported: 0,
  failed: Object.freeze({}),
});

export interface NotesSyncDeps {
  now: () => number;
  installationId: () => Promise<string>;
  list: (id: string) => Promise<{ requests?: NotesRequest[] | null }>;
  local: () => Promise<{ requests?: LocalNotesRequest[] | null; in_dir: string }>;
  download: (id: string, requestId: string, dest: string) => Promise<{ path: string }>;
  importFiles: (files: string[], requestId: string) => Promise<{ imported?: number | null; queued?: number | null }>;
}

/**
 * The file a request's notes are downloaded to inside the worker's inbox:
 * joined with "\" when the folder is written with backslashes only, else "/".
 */
export function notesInboxPath(folder: string, requestId: string): string {
  const separator = folder.includes("\\") && !folder.includes("/") ? "\\" : "/";
  return folder.replace(/[/\\]+$/, "") + separator + requestId + ".json.gz";
}

export class NotesSync extends SyncEngine<NotesSyncStatus, "poll"> {
  readonly #deps: NotesSyncDeps;
  #due = 0;

  constructor(deps: NotesSyncDeps) {
    super(INITIAL_NOTES_SYNC_STATUS);
    this.#deps = deps;
  }

  /** Makes the next poll due now. */
  requestPoll(): void {
    this.#due = this.#deps.now();
  }

  /** One poll when it is due and none is running. */
  async tick(): Promise<void> {
    if (this.stopped || this.running.has("poll") || this.#deps.now() < this.#due) return;
    await this.runTask("poll", () => this.#poll());
  }

  async #poll(): Promise<void> {
    let local: LocalNotesRequest[] | null = null;
    try {
      const mine = await this.#deps.local();
      local = mine.requests ?? [];
      this.update({ local });
      const id = await this.#deps.installationId();
      const requests = (await this.#deps.list(id)).requests ?? [];
      let total = 0;
      let tried = false;
      // One request that cannot be brought in does not hold up the others.
      const failed: Record<string, string> = {};
      for (const request of requests) {
        if (this.stopped) break;
        if (!notesToImport(request, local)) continue;
        tried = true;
        try {
          const dest = notesInboxPath(mine.in_dir, request.request_id);
          const file = await this.#deps.download(id, request.request_id, dest);
          const answer = await this.#deps.importFiles([file.path], request.request_id);
          total += answer?.imported ? answer.imported : (answer?.queued ?? 0);
        } catch (failure) {
          failed[request.request_id] = toCloudError(failure).code;
        }
      }
      // The worker's records changed with every import, even one that brought in nothing.
      if (tried) local = (await this.#deps.local()).requests ?? [];
      const now = this.#deps.now();
      this.#due = nextPollAfterSuccess(now, requests);
      this.update({ requests, local, error: null, at: now, imported: this.getStatus().imported + total, failed });
    } catch (failure) {
      const now = this.#deps.now();
      this.#due = nextPollAfterFailure(now, local);
      this.update({ error: toCloudError(failure), at: now });
    }
  }
}
