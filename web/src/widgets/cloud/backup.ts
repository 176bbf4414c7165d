// The backup card's figures and the restore run: every backed-up page is
// downloaded into the worker's inbox, then the worker imports them all in one
// restore (handed over in as many requests as the request line limit needs).

import {
  notesInboxPath,
  withRateLimitRetry,
  type BackupDownloadAnswer,
  type BackupManifestAnswer,
  type BackupStatus,
  type CloudApi,
  type CloudWorkerApi,
  type RestoreFile,
  type Sleep,
} from "../../cloud";

/** Pages downloaded per account at most. */
export const RESTORE_PAGES_MAX = 2000;
/**
 * The least time between two progress lines of a restore the card shows.
 * Without a GPU each change of the line costs the page about a third of a
 * processor second of painting and compositing, so the line changes once a
 * second: a count a person can follow, at a third of a core.
 */
export const PROGRESS_PACE_MS = 1000;
/** The quota when the service names none. */
export const DEFAULT_QUOTA_BYTES = 2 * 1024 ** 3;

const positive = (x: unknown): number => (typeof x === "number" && Number.isFinite(x) && x > 0 ? x : 0);

/** Bytes used, the quota and the share of it used (0 to 1). */
export function quotaFigures(manifest: BackupManifestAnswer): { used: number; quota: number; share: number } {
  const used = positive(manifest.total_bytes);
  const quota = positive(manifest.quota_bytes) || DEFAULT_QUOTA_BYTES;
  return { used, quota, share: Math.min(1, used / quota) };
}

/** Hands backed up and hands in all, over the accounts. */
export function backupCounts(status: BackupStatus | null): { done: number; total: number } {
  let done = 0;
  let total = 0;
  for (const account of status?.accounts ?? []) {
    done += positive(account.backed_up);
    total += positive(account.hands);
  }
  return { done, total };
}

/** Where page p of the account at position a is downloaded. */
export function restorePagePath(inbox: string, account: number, page: number): string {
  return notesInboxPath(inbox, `a${account}-p${page}`);
}

export interface RestoreOperations {
  api: Pick<CloudApi, "manifest" | "download">;
  workerApi: Pick<CloudWorkerApi, "installationId" | "backupStatus" | "restore" | "discardRestore">;
  sleep?: Sleep;
}

/** The manifest's account keys, each once, in the manifest's order. */
function accountKeys(manifest: BackupManifestAnswer): string[] {
  const keys = (Array.isArray(manifest.accounts) ? manifest.accounts : []).map((account: unknown) =>
    typeof account === "object" && account !== null ? (account as { account_key?: unknown }).account_key : null,
  );
  return [...new Set(keys.filter((key): key is string => typeof key === "string" && key !== ""))];
}

/**
 * Downloads every page of every backed-up account and hands them to the
 * worker; the result is the number of hands downloaded (0: nothing imported).
 * Pages left in the inbox by an earlier run are dropped first; a failure
 * halfway imports none of the pages and drops them too, so that nothing
 * stays behind in the inbox.
 */
export async function restoreBackup(ops: RestoreOperations, onProgress: (hands: number) => void): Promise<number> {
  const id = await ops.workerApi.installationId();
  const manifest = await ops.api.manifest(id);
  const inbox = (await ops.workerApi.backupStatus()).inbox;
  if (typeof inbox !== "string" || inbox === "") throw { code: "NO_INBOX" };
  // Refused while the worker imports a restore: then nothing is downloaded.
  await ops.workerApi.discardRestore();
  try {
    const files: RestoreFile[] = [];
    let total = 0;
    const keys = accountKeys(manifest);
    for (let a = 0; a < keys.length; a += 1) {
      const accountKey = keys[a];
      let cursor: string | null = null;
      for (let p = 0; p < RESTORE_PAGES_MAX; p += 1) {
        const dest = restorePagePath(inbox, a, p);
        const from: string | null = cursor;
        const page: BackupDownloadAnswer = await withRateLimitRetry(
          () => ops.api.download(id, accountKey, from, dest),
          ops.sleep,
        );
        files.push({
          path: typeof page.path === "string" && page.path !== "" ? page.path : dest,
          account_key: accountKey,
        });
        total += positive(page.hands);
        onProgress(total);
        cursor = typeof page.next_cursor === "string" && page.next_cursor !== "" ? page.next_cursor : null;
        if (cursor === null) break;
      }
    }
    if (files.length === 0 || total === 0) {
      await ops.workerApi.discardRestore();
      return 0;
    }
    await ops.workerApi.restore(files);
    return total;
  } catch (failure) {
    // Refused (and so harmless) when the worker did start the import.
    await ops.workerApi.discardRestore().catch(() => undefined);
    throw failure;
  }
}
