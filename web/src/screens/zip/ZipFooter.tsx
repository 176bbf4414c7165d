// The footer of the ZIP list: what would be imported, and for whom, with the
// import and cancel buttons.

import { useI18n } from "../../i18n";
import type { ZipSummary } from "./zipImport";

export interface ZipFooterProps {
  summary: ZipSummary;
  importing: boolean;
  onCancel: () => void;
  onImport: () => void;
}

export function ZipFooter({ summary, importing, onCancel, onImport }: ZipFooterProps) {
  const { t, num } = useI18n();
  return (
    <div className="zip-footer">
      <p className="zip-footer-text">
        {summary.ready.length > 0
          ? t("zip.footer", {
              files: num(summary.ready.length),
              hands: num(summary.hands),
              nick: summary.nick ?? "—",
              waiting: num(summary.waiting),
            })
          : t("zip.footer_none")}
      </p>
      <button type="button" className="btn" onClick={onCancel}>
        {t("zip.cancel")}
      </button>
      <button
        type="button"
        className="btn primary"
        disabled={summary.ready.length === 0 || importing}
        onClick={onImport}
      >
        {t("zip.import", { hands: summary.hands })}
      </button>
    </div>
  );
}
