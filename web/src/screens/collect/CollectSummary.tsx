// The summary card of the collect setup: the preview's totals and the button
// that starts the collection (or opens the ZIP import).

import { Download, FileArchive } from "lucide-react";
import { KeyValue, classNames } from "../../design";
import { useI18n } from "../../i18n";
import type { CollectPreviewResult, Scope } from "./setup";

function SummaryRows({ scope, preview }: { scope: Scope; preview: CollectPreviewResult | null }) {
  const { t, num } = useI18n();
  const totals = preview?.totals ?? null;
  const value = (render: (totals: CollectPreviewResult["totals"]) => string) =>
    totals === null ? "—" : render(totals);
  return (
    <div className="collect-summary-rows">
      <KeyValue label={t("summary.new_entries")} value={value((x) => num(x.new_entries))} />
      <KeyValue label={t("summary.est_hands")} value={value((x) => `≈ ${num(x.est_hands)}`)} />
      <KeyValue
        label={t(scope === "new" ? "summary.existing_skip" : "summary.existing")}
        value={value((x) => num(x.existing_entries))}
      />
      <KeyValue label={t("summary.running")} value={value((x) => num(x.running_entries))} />
    </div>
  );
}

export interface CollectSummaryProps {
  scope: Scope;
  preview: CollectPreviewResult | null;
  /** Whether the start button is the page's primary action (the lead card may hold it). */
  primary: boolean;
  canStart: boolean;
  onStart: () => void;
}

export function CollectSummary({ scope, preview, primary, canStart, onStart }: CollectSummaryProps) {
  const { t } = useI18n();
  return (
    <div className="card collect-summary">
      <h3 className="card-title">{t("summary.title")}</h3>
      <SummaryRows scope={scope} preview={preview} />
      <p className="faint collect-note">{t("summary.note")}</p>
      <p className="faint collect-note">{t("summary.keep_tab")}</p>
      <button
        type="button"
        className={classNames("btn", "block", primary && "primary")}
        disabled={!canStart}
        onClick={onStart}
      >
        {scope === "zip" ? <FileArchive size={15} aria-hidden="true" /> : <Download size={15} aria-hidden="true" />}
        {t(scope === "zip" ? "collect.zip_go" : "collect.start")}
      </button>
    </div>
  );
}
