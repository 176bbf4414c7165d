// The list of the ZIP import: one row per file with its hand count, owner and
// state, and the row's way out of a state that cannot be imported.

import { AlertCircle, AlertTriangle, CircleCheck, Copy, UserSearch } from "lucide-react";
import { useI18n } from "../../i18n";
import { TableHead } from "../../widgets";
import { STATUS_LOOK, type ZipFileEntry, type ZipStatus } from "./zipImport";

const STATUS_ICONS: { readonly [S in ZipStatus]: typeof CircleCheck } = {
  ready: CircleCheck,
  existing: Copy,
  corrupt: AlertTriangle,
  unassigned: UserSearch,
  unreadable: AlertCircle,
};

interface RowActions {
  /** Opens the site to download a corrupt file again. */
  onRedownload: () => void;
  /** Takes a file off the list. */
  onRemove: (path: string) => void;
}

function OwnerCell({ entry }: { entry: ZipFileEntry }) {
  const { t } = useI18n();
  if (entry.owner !== null && entry.owner.nickname !== "") return <>{entry.owner.nickname}</>;
  return <span className="muted">{entry.status === "unassigned" ? t("zip.unknown_nick") : "—"}</span>;
}

function RowAction({ entry, onRedownload, onRemove }: { entry: ZipFileEntry } & RowActions) {
  const { t } = useI18n();
  const action = STATUS_LOOK[entry.status].action;
  if (action === "redownload") {
    return (
      <button type="button" className="link" onClick={onRedownload}>
        {t("zact.redownload")}
      </button>
    );
  }
  if (action === "remove") {
    return (
      <button type="button" className="link" onClick={() => onRemove(entry.path)}>
        {t("zact.remove")}
      </button>
    );
  }
  return null;
}

function ZipFileRow({ entry, ...actions }: { entry: ZipFileEntry } & RowActions) {
  const { t, num } = useI18n();
  const Icon = STATUS_ICONS[entry.status];
  return (
    <tr>
      <td className="zip-name" title={entry.path}>
        {entry.name}
      </td>
      <td className="num">{entry.hands === null ? "—" : num(entry.hands)}</td>
      <td>
        <OwnerCell entry={entry} />
      </td>
      <td className={`zip-status ${STATUS_LOOK[entry.status].className}`}>
        <Icon size={14} aria-hidden="true" /> {t(`zst.${entry.status}`)}
        {entry.owner?.evidence === "pending_proof" && (
          <span className="faint">
            {" · "}
            {t("zst.simulated")}
          </span>
        )}
      </td>
      <td className="zip-action">
        <RowAction entry={entry} {...actions} />
      </td>
    </tr>
  );
}

export function ZipFileTable({ entries, ...actions }: { entries: readonly ZipFileEntry[] } & RowActions) {
  const { t } = useI18n();
  return (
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
          entries.map((entry) => <ZipFileRow key={entry.path} entry={entry} {...actions} />)
        )}
      </tbody>
    </table>
  );
}
