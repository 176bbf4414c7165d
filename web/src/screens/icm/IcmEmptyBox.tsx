// The boxes the ICM screen shows in place of its figures: nothing to show
// yet, and a worker without the ICM figures.

import { Database, Scale } from "lucide-react";
import type { ReactNode } from "react";
import { useI18n } from "../../i18n";
import { go } from "../../navigation";

export function EmptyBox({ title, body, children }: { title: string; body: string; children?: ReactNode }) {
  return (
    <div className="card">
      <div className="empty">
        <Scale size={28} aria-hidden="true" />
        <h2 className="empty-title">{title}</h2>
        <p>{body}</p>
        {children}
      </div>
    </div>
  );
}

export function UnavailableBox() {
  const { t } = useI18n();
  return (
    <EmptyBox title={t("icm.unavailable_title")} body={t("icm.unavailable_body")}>
      <button type="button" className="btn" onClick={() => go("library")}>
        <Database size={14} aria-hidden="true" />
        {t("an.open_library")}
      </button>
    </EmptyBox>
  );
}
