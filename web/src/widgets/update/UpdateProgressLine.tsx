// The progress of an update installation, shared by the update prompt and
// the update control.

import { useI18n } from "../../i18n";
import type { UpdateView } from "./state";

/** "Downloading…", with the percentage once it is known, or "Restarting…". */
export function UpdateProgressLine({ view }: { view: UpdateView }) {
  const { t } = useI18n();
  if (view.kind === "restarting") {
    return (
      <p className="upd-progress" role="status">
        {t("set.update_restarting")}
      </p>
    );
  }
  if (view.kind !== "installing") return null;
  return (
    <div className="upd-progress" role="status">
      <p>{view.pct === null ? t("set.update_downloading") : t("set.update_progress", { pct: view.pct })}</p>
      <div
        className={view.pct === null ? "bar indeterminate" : "bar"}
        role="progressbar"
        aria-label={t("set.update_downloading")}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={view.pct ?? undefined}
      >
        <span style={view.pct === null ? undefined : { transform: `scaleX(${view.pct / 100})` }} />
      </div>
    </div>
  );
}
