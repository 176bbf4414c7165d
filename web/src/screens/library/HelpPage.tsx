// Help & diagnostics: opens the data folder and the folder of the worker's
// error log in the file manager.

import { FolderOpen, LifeBuoy, ScrollText } from "lucide-react";
import { PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import { useWorker } from "../../worker";
import { logFolderOf } from "./folders";
import "./library.css";
import { useRevealFolder } from "../../widgets";

export function HelpPage() {
  const { t } = useI18n();
  const { state } = useWorker();
  const reveal = useRevealFolder();
  const root = state.dataRoot;
  return (
    <div className="lib-help">
      <PageHeader title={t("help.title")} />
      <div className="empty card">
        <LifeBuoy size={36} aria-hidden="true" />
        <p>{t("help.body")}</p>
        <button type="button" className="btn" disabled={root === ""} onClick={() => reveal(root)}>
          <FolderOpen size={16} aria-hidden="true" /> {t("set.folder")}
        </button>
        <button type="button" className="btn" disabled={root === ""} onClick={() => reveal(logFolderOf(root))}>
          <ScrollText size={16} aria-hidden="true" /> {t("help.log")}
        </button>
      </div>
    </div>
  );
}
