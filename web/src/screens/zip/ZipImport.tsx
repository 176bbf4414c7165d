// The ZIP import view: files picked in the dialog or dropped on the window are
// inspected by the worker, listed with their state, and the ready ones imported.

import { useEffect, useRef, useState } from "react";
import { Flame } from "lucide-react";
import { Banner, PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation/router";
import { onFileDrop, pickZipFiles } from "../../shell/native";
import { WorkerError, bridgeRecord, getTransport, useWorker } from "../../worker";
import {
  aofHands,
  appendEntries,
  fitsOneRequest,
  newPaths,
  readEntries,
  removeEntry,
  requestGroups,
  summarise,
  type ZipFileEntry,
} from "./zipImport";
import { ZipDropZone } from "./ZipDropZone";
import { ZipFileTable } from "./ZipFileTable";
import { ZipFooter } from "./ZipFooter";
import "./zip.css";

export interface ZipImportProps {
  go: Go;
}

const TOO_MANY = { error_code: "TOO_MANY_FILES", message_key: "zip.too_many", message_args: {} };

export function ZipImport({ go }: ZipImportProps) {
  const { t } = useI18n();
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

  return (
    <div className="zip-page">
      <PageHeader
        crumbs={[{ label: t("nav.collect"), onClick: () => go("collect") }, { label: t("scope.zip.t") }]}
        title={t("zip.title")}
        subtitle={t("zip.subtitle")}
      />
      <ZipDropZone dragging={dragging} onChoose={() => void choose()} />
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
          {t("zip.aof_done", { hands: aofResult })}
        </Banner>
      )}
      <section className="card zip-card">
        <ZipFileTable
          entries={entries}
          onRedownload={() => void call("browser.open_login", {})}
          onRemove={(path) => setEntries((current) => removeEntry(current, path))}
        />
        <ZipFooter
          summary={summary}
          importing={importing}
          onCancel={() => go("collect")}
          onImport={() => void startImport()}
        />
      </section>
    </div>
  );
}
