// Where ZIP files are dropped on the window, with the button that opens the
// file dialog instead.

import { FolderSearch } from "lucide-react";
import { useI18n } from "../../i18n";

export function ZipDropZone({ dragging, onChoose }: { dragging: boolean; onChoose: () => void }) {
  const { t } = useI18n();
  return (
    <section className={dragging ? "drop dragging" : "drop"} aria-label={t("zip.drop.t")}>
      <FolderSearch className="drop-icon" size={36} aria-hidden="true" />
      <div className="drop-text">
        <strong>{t("zip.drop.t")}</strong>
        <span className="muted">{t("zip.drop.d")}</span>
      </div>
      <button type="button" className="btn primary" onClick={onChoose}>
        {t("zip.choose")}
      </button>
    </section>
  );
}
