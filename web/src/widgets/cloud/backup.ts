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

/** A backed-up account: its key and the hands the manifest counts for it, when it does. */
interface ManifestAccount {
  key: string;
  hands: number | null;
}

/** The manifest's accounts, each key once, in the manifest's order. */
function manifestAccounts(manifest: BackupManifestAnswer): ManifestAccount[] {
  const accounts = new Map<string, ManifestAccount>();
  for (const entry of Array.isArray(manifest.accounts) ? (manifest.accounts as unknown[]) : []) {
    if (typeof entry !== "object" || entry === null) continue;
    const { account_key: key, hands } = entry as { account_key?: unknown; hands?: unknown };
    if (typeof key !== "string" || key === "" || accounts.has(key)) continue;
    const counted = typeof hands === "number" && Number.isFinite(hands) && hands >= 0 ? hands : null;
    accounts.set(key, { key, hands: counted });
  }
  return [...accounts.values()];
}

/** What a restore downloaded and handed to the worker, and what it could not download. */
export interface RestoreOutcome {
  /** Hands downloaded and handed over (0: nothing was imported). */
  hands: number;
  /** Accounts whose pages stopped before their last one, so the rest of them was not downloaded. */
  shortAccounts: number;
  /** Backed-up hands of those accounts left behind, when the manifest counts them; else null. */
  missedHands: number | null;
}

/** The accounts left short and, when the manifest counts all of them, the hands they left behind. */
function shortfall(short: { account: ManifestAccount; downloaded: number }[]): Omit<RestoreOutcome, "hands"> {
  let missed: number | null = 0;
  for (const { account, downloaded } of short) {
    missed = missed === null || account.hands === null ? null : missed + Math.max(0, account.hands - downloaded);
  }
  return { shortAccounts: short.length, missedHands: missed === 0 ? null : missed };
}

/**
 * Downloads every page of every backed-up account and hands them to the
 * worker. Each account is paged to its end, however many pages it has; an
 * account whose service repeats a cursor or gives one that cannot be
 * followed ends there and is counted short, and what it did download is
 * restored with the rest. `onDownloaded` hears the outcome before the
 * worker's import starts (its events may follow at once).
 * Pages left in the inbox by an earlier run are dropped first; a failure
 * halfway imports none of the pages and drops them too, so that nothing
 * stays behind in the inbox.
 */
export async function restoreBackup(
  ops: RestoreOperations,
  onProgress: (hands: number) => void,
  onDownloaded: (outcome: RestoreOutcome) => void = () => {},
): Promise<RestoreOutcome> {
  const id = await ops.workerApi.installationId();
  const manifest = await ops.api.manifest(id);
  const inbox = (await ops.workerApi.backupStatus()).inbox;
  if (typeof inbox !== "string" || inbox === "") throw { code: "NO_INBOX" };
  // Refused while the worker imports a restore: then nothing is downloaded.
  await ops.workerApi.discardRestore();
  try {
    const files: RestoreFile[] = [];
    let total = 0;
    const short: { account: ManifestAccount; downloaded: number }[] = [];
    const accounts = manifestAccounts(manifest);
    for (let a = 0; a < accounts.length; a += 1) {
      const account = accounts[a];
      const followed = new Set<string>();
      let downloaded = 0;
      let cursor: string | null = null;
      for (let p = 0; ; p += 1) {
        const dest = restorePagePath(inbox, a, p);
        const from: string | null = cursor;
        const page: BackupDownloadAnswer = await withRateLimitRetry(
          () => ops.api.download(id, account.key, from, dest),
          ops.sleep,
        );
        files.push({
          path: typeof page.path === "string" && page.path !== "" ? page.path : dest,
          account_key: account.key,
        });
        const hands = positive(page.hands);
        downloaded += hands;
        total += hands;
        onProgress(total);
        // No cursor after the account's last page. A cursor already followed
        // (a service going round in circles) or one that cannot be sent back
        // ends the account short of its end.
        const next = page.next_cursor;
        if (next === undefined || next === null || next === "") break;
        if (typeof next !== "string" || followed.has(next)) {
          short.push({ account, downloaded });
          break;
        }
        followed.add(next);
        cursor = next;
      }
    }
    const outcome: RestoreOutcome = { hands: total, ...shortfall(short) };
    if (outcome.hands === 0) {
      await ops.workerApi.discardRestore();
      return outcome;
    }
    onDownloaded(outcome);
    await ops.workerApi.restore(files);
    return outcome;
  } catch (failure) {
    // Refused (and so harmless) when the worker did start the import.
    await ops.workerApi.discardRestore().catch(() => undefined);
    throw failure;
  }
}
