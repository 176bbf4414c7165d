// The ZIP import view: files picked in the dialog or dropped on the window are
// inspected by the worker, listed with their state, and the ready ones imported.

import { useEffect, useRef, useState } from "react";
import { AlertCircle, AlertTriangle, CircleCheck, Copy, Flame, FolderSearch, UserSearch } from "lucide-react";
import { Banner, PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation/router";
import { onFileDrop, pickZipFiles } from "../../shell/native";
import { TableHead } from "../../widgets";
import { WorkerError, bridgeRecord, getTransport, useWorker } from "../../worker";
import {
  STATUS_LOOK,
  aofHands,
  appendEntries,
  fitsOneRequest,
  newPaths,
  readEntries,
  removeEntry,
  requestGroups,
  summarise,
  type ZipFileEntry,
  type ZipStatus,
} from "./zipImport";
import "./zip.css";

export interface ZipImportProps {
  go: Go;
}

const TOO_MANY = { error_code: "TOO_MANY_FILES", message_key: "zip.too_many", message_args: {} };

const STATUS_ICONS: { readonly [S in ZipStatus]: typeof CircleCheck } = {
  ready: CircleCheck,
  existing: Copy,
  corrupt: AlertTriangle,
  unassigned: UserSearch,
  unreadable: AlertCircle,
};

export function ZipImport({ go }: ZipImportProps) {
  const { t, num } = useI18n();
  const { state, call, reportError } = useWorker();
  const [entries, setEntries] = useState<ZipFileEntry[]>([]);
  const [dragging, setDragging] = useState(false);
  const [importing, setImporting] = useState(false);
  const [aofResult, setAofResult] = useState<number | null>(null);
  const live = useRef(true);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const addFiles = async (listed: readonly ZipFileEntry[], paths: readonly string[]) => {
    const fresh = newPaths(listed, paths);
    if (fresh.length === 0) return;
    const { groups, tooLong } = requestGroups(fresh);
    if (tooLong.length > 0) reportError(TOO_MANY);
    for (const group of groups) {
      const answer = await call<unknown>("zip.inspect", { paths: group });
      if (answer === null || !live.current) return;
      const added = readEntries(answer);
      setEntries((current) => appendEntries(current, added));
    }
  };

  // Renewed with the list, so that a drop is compared with the rows of the moment.
  useEffect(
    () =>
      onFileDrop((paths, hovering) => {
        setDragging(hovering);
        if (paths.length > 0) void addFiles(entries, paths);
      }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [entries],
  );

  const choose = async () => {
    const chosen = await pickZipFiles();
    if (chosen !== null && chosen.length > 0 && live.current) await addFiles(entries, chosen);
  };

  const loggedIn = state.account?.nickname ?? null;
  const summary = summarise(entries, loggedIn);
  const nick = summary.nick ?? "—";

  const startImport = async () => {
    const paths = summary.ready.map((entry) => entry.path);
    if (!fitsOneRequest(paths)) {
      reportError(TOO_MANY);
      return;
    }
    setImporting(true);
    setAofResult(null);
    try {
      await getTransport().request("zip.import", { paths });
      go("collect");
    } catch (failure) {
      if (failure instanceof WorkerError && failure.error.error_code === "AOF_IMPORTED") {
        if (live.current) {
          setAofResult(aofHands(failure.error.message_args));
          setEntries([]);
        }
      } else {
        reportError(failure instanceof WorkerError ? failure.error : bridgeRecord());
      }
    } finally {
      if (live.current) setImporting(false);
    }
  };

  const ownerCell = (entry: ZipFileEntry) => {
    if (entry.owner !== null && entry.owner.nickname !== "") return entry.owner.nickname;
    return <span className="muted">{entry.status === "unassigned" ? t("zip.unknown_nick") : "—"}</span>;
  };

  const rowAction = (entry: ZipFileEntry) => {
    const action = STATUS_LOOK[entry.status].action;
    if (action === "redownload") {
      return (
        <button type="button" className="link" onClick={() => void call("browser.open_login", {})}>
          {t("zact.redownload")}
        </button>
      );
    }
    if (action === "remove") {
      return (
        <button
          type="button"
          className="link"
          onClick={() => setEntries((current) => removeEntry(current, entry.path))}
        >
          {t("zact.remove")}
        </button>
      );
    }
    return null;
  };

  return (
    <div className="zip-page">
      <PageHeader
        crumbs={[{ label: t("nav.collect"), onClick: () => go("collect") }, { label: t("scope.zip.t") }]}
        title={t("zip.title")}
        subtitle={t("zip.subtitle")}
      />
      <section className={dragging ? "drop dragging" : "drop"} aria-label={t("zip.drop.t")}>
        <FolderSearch className="drop-icon" size={36} aria-hidden="true" />
        <div className="drop-text">
          <strong>{t("zip.drop.t")}</strong>
          <span className="muted">{t("zip.drop.d")}</span>
        </div>
        <button type="button" className="btn primary" onClick={() => void choose()}>
          {t("zip.choose")}
        </button>
      </section>
      {aofResult !== null && (
        <Banner
          tone="good"
          icon={<Flame size={16} />}
          action={
            <button type="button" className="btn primary" onClick={() => go("aof")}>
              {t("zip.aof_open")}
            </button>
          }
        >
          {t("zip.aof_done", { hands: num(aofResult) })}
        </Banner>
      )}
      <section className="card zip-card">
        <table className="dtable zip-table">
          <TableHead
            columns={[
              { label: t("zcol.file") },
              { label: t("zcol.hands"), num: true },
              { label: t("zcol.nick") },
              { label: t("zcol.status") },
              {},
            ]}
          />
          <tbody>
            {entries.length === 0 ? (
              <tr>
                <td colSpan={5} className="muted zip-empty">
                  {t("zip.empty")}
                </td>
              </tr>
            ) : (
              entries.map((entry) => {
                const Icon = STATUS_ICONS[entry.status];
                return (
                  <tr key={entry.path}>
                    <td className="zip-name" title={entry.path}>
                      {entry.name}
                    </td>
                    <td className="num">{entry.hands === null ? "—" : num(entry.hands)}</td>
                    <td>{ownerCell(entry)}</td>
                    <td className={`zip-status ${STATUS_LOOK[entry.status].className}`}>
                      <Icon size={14} aria-hidden="true" /> {t(`zst.${entry.status}`)}
                      {entry.owner?.evidence === "pending_proof" && (
                        <span className="faint">
                          {" · "}
                          {t("zst.simulated")}
                        </span>
                      )}
                    </td>
                    <td className="zip-action">{rowAction(entry)}</td>
                  </tr>
                );
              })
            )}
          </tbody>
        </table>
        <div className="zip-footer">
          <p className="zip-footer-text">
            {summary.ready.length > 0
              ? t("zip.footer", {
                  files: num(summary.ready.length),
                  hands: num(summary.hands),
                  nick,
                  waiting: num(summary.waiting),
                })
              : t("zip.footer_none")}
          </p>
          <button type="button" className="btn" onClick={() => go("collect")}>
            {t("zip.cancel")}
          </button>
          <button
            type="button"
            className="btn primary"
            disabled={summary.ready.length === 0 || importing}
            onClick={() => void startImport()}
          >
            {t("zip.import", { hands: num(summary.hands) })}
          </button>
        </div>
      </section>
    </div>
  );
}
