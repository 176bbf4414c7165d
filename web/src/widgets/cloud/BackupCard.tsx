// The backup card of Settings: the automatic backup's state, "Back up now",
// the space used, restore and deletion behind a confirmation.

import { useCallback, useEffect, useState } from "react";
import { toCloudError, useCloudSync, type BackupManifestAnswer, type BackupStatus } from "../../cloud";
import { hasString, useI18n } from "../../i18n";
import { WorkerError, useWorkerEvent } from "../../worker";
import { workerTimeText } from "../labels";
import { PROGRESS_PACE_MS, backupCounts, quotaFigures, restoreBackup, type RestoreOutcome } from "./backup";
import { SettingRow } from "../SettingRow";
import { usePacedState } from "../usePaced";
import { ConfirmDialog } from "./ConfirmDialog";
import { useCloudServices } from "./services";

interface Words {
  key: string;
  args?: Record<string, unknown>;
}

interface Message extends Words {
  crit?: boolean;
  /** More sentences after the line: what failed, what was left behind. */
  more?: Words[];
}

/** The worker's own words for its failure, when it has any. */
function failureWords(failure: unknown): Words[] {
  if (!(failure instanceof WorkerError) || !hasString(failure.error.message_key)) return [];
  return [{ key: failure.error.message_key, args: failure.error.message_args }];
}

/** What a restore cut short left behind: its hands when counted, else its accounts. */
function shortfallWords(outcome: RestoreOutcome): Words {
  return outcome.missedHands !== null
    ? { key: "cloud.bk.short_missed", args: { count: outcome.missedHands } }
    : { key: "cloud.bk.short_accounts", args: { count: outcome.shortAccounts } };
}

/** Code of a restore that downloaded no hand because the service stopped paging. */
const BACKUP_INCOMPLETE = "BACKUP_INCOMPLETE";

// A restore cut short whose import the worker is running. Kept beside the
// card rather than in it: the import's events may reach a card shown again
// after the user left Settings, and it must not read as a whole restore.
let shortRestore: RestoreOutcome | null = null;

/** Messages that count on as a restore goes: one per downloaded or imported page. */
const PROGRESS_KEYS: ReadonlySet<string> = new Set(["cloud.bk.downloading", "cloud.bk.importing"]);

const isProgress = (message: Message | null) => message !== null && PROGRESS_KEYS.has(message.key);

/** The word typed to confirm a deletion. */
export const DELETE_WORD = "DELETE";

/** Worker events after which the card reads the backup state again. */
const REFRESH_EVENTS = new Set([
  "backup_restore_finished",
  "backup_restore_failed",
  "job_finished",
  "analysis_verified",
]);

export function BackupCard() {
  const { t, when, gb } = useI18n();
  const services = useCloudServices();
  const { api, workerApi, inShell } = services;
  const { sync, status: syncStatus } = useCloudSync();
  const [status, setStatus] = useState<BackupStatus | null>(null);
  const [manifest, setManifest] = useState<BackupManifestAnswer | null>(null);
  const [dialog, setDialog] = useState<"restore" | "delete" | null>(null);
  const [busy, setBusy] = useState(false);
  // Repainting the line, or even rendering the card, for every page of a
  // large restore kept the page busy for nothing: the count is shown at a
  // bounded rate.
  const [shownMessage, setMessage] = usePacedState<Message | null>(
    null,
    isProgress,
    PROGRESS_PACE_MS,
    services.paceTimer,
  );

  const refresh = useCallback(
    async (withManifest: boolean) => {
      const reads: Promise<unknown>[] = [workerApi.backupStatus().then(setStatus)];
      if (withManifest && inShell) {
        reads.push(
          workerApi
            .installationId()
            .then((id) => api.manifest(id))
            .then(setManifest),
        );
      }
      // Failures keep the last values.
      await Promise.allSettled(reads);
    },
    [api, workerApi, inShell],
  );

  const backupAt = syncStatus.backupAt;
  useEffect(() => {
    void refresh(true);
  }, [refresh, backupAt]);

  // Each worker event that arrives while the card shows.
  const [eventRefresh, setEventRefresh] = useState<{ seq: number; withManifest: boolean } | null>(null);
  useWorkerEvent((event) => {
    const args = event.message_args ?? {};
    const code = event.event_code;
    if (code === "backup_restore_progress") {
      setMessage({ key: "cloud.bk.importing", args: { done: args.done, total: args.total } });
    } else if (code === "backup_restore_finished") {
      const short = shortRestore;
      shortRestore = null;
      setMessage(
        short === null
          ? { key: "cloud.bk.restored", args: { count: args.hands } }
          : {
              key: "cloud.bk.restored_short",
              args: { count: args.hands },
              crit: true,
              more: [shortfallWords(short)],
            },
      );
    } else if (code === "backup_restore_failed") {
      shortRestore = null;
      setMessage({ key: "cloud.bk.restore_failed", args: { code: args.code }, crit: true });
    }
    if (REFRESH_EVENTS.has(code)) setEventRefresh({ seq: event.seq, withManifest: code === "backup_restore_finished" });
  });
  useEffect(() => {
    if (eventRefresh !== null) void refresh(eventRefresh.withManifest);
  }, [eventRefresh, refresh]);

  const working = busy || syncStatus.backupRunning || status?.restoring === true;

  const backUpNow = async () => {
    setMessage(null);
    if (sync === null) return;
    const ok = await sync.backupNow();
    const failure = sync.getStatus().backupError;
    if (!ok && failure !== null) setMessage({ key: "cloud.bk.failed", args: { code: failure.code }, crit: true });
    await refresh(true);
  };

  const restore = async () => {
    setDialog(null);
    setBusy(true);
    shortRestore = null;
    try {
      const outcome = await restoreBackup(
        services,
        (count) => setMessage({ key: "cloud.bk.downloading", args: { count } }),
        (downloaded) => {
          shortRestore = downloaded.shortAccounts > 0 ? downloaded : null;
        },
      );
      if (outcome.hands === 0 && outcome.shortAccounts === 0) setMessage({ key: "cloud.bk.empty" });
      else if (outcome.hands === 0) {
        setMessage({
          key: "cloud.bk.restore_failed",
          args: { code: BACKUP_INCOMPLETE },
          crit: true,
          more: [{ key: "cloud.bk.restore_none" }, shortfallWords(outcome)],
        });
      }
    } catch (failure) {
      shortRestore = null;
      setMessage({
        key: "cloud.bk.restore_failed",
        args: { code: toCloudError(failure).code },
        crit: true,
        more: [...failureWords(failure), { key: "cloud.bk.restore_none" }],
      });
    }
    setBusy(false);
  };

  const remove = async () => {
    setDialog(null);
    setBusy(true);
    try {
      const answer = await api.deleteBackup(await workerApi.installationId());
      await workerApi.forgetBackup();
      setMessage({ key: "cloud.bk.deleted", args: { count: answer?.deleted_hands ?? 0 } });
    } catch (failure) {
      setMessage({ key: "cloud.bk.delete_failed", args: { code: toCloudError(failure).code }, crit: true });
    }
    setBusy(false);
    await refresh(true);
  };

  const counts = backupCounts(status);
  const last = status?.last_backup_at;
  const lastText = last ? t("cloud.bk.last", { when: when(workerTimeText(last)) }) : t("cloud.bk.never");
  const quota = manifest === null ? null : quotaFigures(manifest);

  return (
    <section className="card set-card cloud-card" id="backup" aria-labelledby="backup-title">
      <h2 className="card-title cloud-title" id="backup-title">
        {t("cloud.bk.title")}
        <span className="pill good">{t("cloud.bk.on")}</span>
      </h2>
      <SettingRow
        label={lastText}
        description={`${t("cloud.bk.counts", counts)} · ${t("cloud.bk.on_d")}`}
        control={
          <button type="button" className="btn" disabled={working || sync === null} onClick={() => void backUpNow()}>
            {t("cloud.bk.now")}
          </button>
        }
      />
      {quota !== null && (
        <div className="cloud-quota">
          <span>{t("cloud.bk.size", { size: gb(quota.used), quota: gb(quota.quota) })}</span>
          <div className="bar" role="meter" aria-valuemin={0} aria-valuemax={1} aria-valuenow={quota.share}>
            <span style={{ transform: `scaleX(${quota.share})` }} />
          </div>
        </div>
      )}
      <SettingRow
        label={t("cloud.bk.restore")}
        description={t("cloud.bk.restore_d")}
        control={
          <button type="button" className="btn" disabled={working || !inShell} onClick={() => setDialog("restore")}>
            {t("cloud.bk.restore_go")}
          </button>
        }
      />
      <SettingRow
        label={t("cloud.bk.delete")}
        description={t("cloud.bk.delete_d")}
        control={
          <button
            type="button"
            className="link danger"
            disabled={working || !inShell}
            onClick={() => setDialog("delete")}
          >
            {t("cloud.bk.delete_go")}
          </button>
        }
      />
      {shownMessage !== null && (
        <p
          className={shownMessage.crit ? "cloud-message crit" : "cloud-message"}
          role={shownMessage.crit ? "alert" : "status"}
        >
          {[shownMessage, ...(shownMessage.more ?? [])].map((words) => t(words.key, words.args)).join(" ")}
        </p>
      )}
      {dialog === "restore" && (
        <ConfirmDialog
          title={t("cloud.bk.restore_title")}
          body={t("cloud.bk.restore_confirm")}
          confirmLabel={t("cloud.bk.restore_go")}
          cancelLabel={t("cloud.bk.cancel")}
          onConfirm={() => void restore()}
          onCancel={() => setDialog(null)}
        />
      )}
      {dialog === "delete" && (
        <ConfirmDialog
          title={t("cloud.bk.delete_title")}
          body={t("cloud.bk.delete_d")}
          confirmLabel={t("cloud.bk.delete_go")}
          cancelLabel={t("cloud.bk.cancel")}
          typeToConfirm={{ word: DELETE_WORD, label: t("cloud.bk.delete_type") }}
          danger
          onConfirm={() => void remove()}
          onCancel={() => setDialog(null)}
        />
      )}
    </section>
  );
}
